// The restore list (.zlt): a text file in CP932 with CR LF lines.
//
//   @zelto_zltfile      the magic line, exactly
//   DATA.LZH            the file to rebuild: a bare name
//   3                   the number of piece lines that follow (read by the atoi rule)
//   DATA.000            the pieces, in the order in which they are joined
//   ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

inline constexpr std::string_view kRestoreListMagic = "@zelto_zltfile";

// True only for the magic line itself: same bytes, same case, nothing before or after it.
bool IsRestoreListMagic(std::string_view line);

// The UTF-8 form of a name read from a list (CP932 bytes), or nullopt when it is not a bare
// file name: empty, "." or "..", holding '/', '\', ':' or a control byte (below 0x20, or 0x7F),
// or not valid CP932. The
// separators are looked for character by character, so a trail byte 0x5C never counts.
std::optional<std::string> BareNameToUtf8(std::string_view cp932Name);

// Any name from a list in a form fit for a message box: its UTF-8 form, with control bytes,
// and every byte that is not valid CP932, shown as \xNN.
std::string NameForMessage(std::string_view cp932Name);

// The list's text for the bare name `restored` and `count` pieces, piece k (0 first) named by
// pieceAt(k), both in CP932: handed to `write` line by line, each ending in "\n" (written in
// text mode: CR LF).
void WriteRestoreListText(const std::string& restored, std::int64_t count,
                          const std::function<std::string(std::int64_t k)>& pieceAt,
                          const std::function<void(const std::string&)>& write);

}  // namespace zelto
