// The checksum file (NAME.sha256) beside the pieces, in the format of coreutils' sha256sum, so
// that a set can be checked with standard tools:
//
//   <64 lower-case hex digits><two spaces><bare name>\n     one line per piece, in order,
//   ...                                                    then one for the whole input
//
// UTF-8, LF line ends.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sha256.h"

namespace zelto {

inline constexpr const char* kSumFileExtension = ".sha256";

// One line of the file, its LF included.
std::string SumFileLine(const Sha256Digest& digest, std::string_view name);

// What a checksum file says, by name. A name given twice with two different digests has none
// (nullopt): no content can match it.
using SumFileEntries = std::map<std::string, std::optional<Sha256Digest>, std::less<>>;

// The lines of a checksum file's text that read as sha256sum's lines (text or binary mark,
// CR LF too, sha256sum's backslash escapes); other lines are skipped.
SumFileEntries ParseSumFile(std::string_view text);

// A name of a line that starts with a backslash: sha256sum (and md5sum) write a name holding a
// backslash or a line end so, with these two escaped. nullopt for an escape they never write.
std::optional<std::string> UnescapeSumFileName(std::string_view name);

enum class SumFileStatus { Missing, Unreadable, Read };

// Reads the checksum file at `path`: Missing when there is no file of that name, Unreadable
// when it is there but cannot be read as a file (a folder, a FIFO, no permission, a read
// error) or is larger than any checksum file of a set can be.
SumFileStatus ReadSumFile(const std::string& path, SumFileEntries& entries);

}  // namespace zelto
