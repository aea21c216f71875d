// Code page 932 (Shift_JIS as Windows writes it): character-wise scanning and conversion.
//
// The batch file and the restore list travel to Windows machines in this code page; inside the
// program all text is UTF-8. Scans over CP932 bytes step over double-byte characters whole, so
// a trail byte such as 0x5C is never taken for a backslash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::cp932 {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);

// Length in bytes of the character that starts at `pos`: 2 for a lead byte followed by another
// byte, else 1. A lead byte at the very end counts as one byte.
std::size_t CharLength(std::string_view text, std::size_t pos);

// True when any single-byte character of `text` is one of `set`, scanning character by
// character so that trail bytes never match.
bool ContainsAnyChar(std::string_view text, std::string_view set);

// The width of a UTF-8 text as CP932 counts it, in bytes: 1 for an ASCII character and for a
// half-width katakana (U+FF61-U+FF9F), 2 for every other character. A byte that does not belong
// to a well-formed UTF-8 character counts 1.
std::size_t Width(std::string_view utf8);

// UTF-8 to CP932; nullopt when the text is not valid UTF-8 or holds a character CP932 lacks.
std::optional<std::string> FromUtf8(std::string_view utf8);

// CP932 to UTF-8; nullopt when the bytes are not valid CP932.
std::optional<std::string> ToUtf8(std::string_view cp932);

// Makes this thread's two conversions now, while descriptors are free (the programs call it
// first thing): made later, at the limit of open files, they would fail.
void Prepare();

}  // namespace zelto::cp932
