// Readers of the check files other splitters and checksum tools leave beside a set of pieces.
// Each takes the file's text and keeps what it can read; lines it cannot read are skipped.
//
//   NAME.CRC   Total Commander and Double Commander: "filename=", "filenameutf8=", "size=",
//              "crc32=" lines, any case
//   NAME.sfv   "name CRC32" lines (8 hex digits after the last blank), ';' comments
//   NAME.md5, NAME.sha256, SHA256SUMS
//              coreutils form "DIGEST  name" or "DIGEST *name" (with its backslash escapes) and
//              BSD form "MD5 (name) = DIGEST", "SHA256 (name) = DIGEST"; never the name "-"
//              (the tools' standard input), a line with a NUL byte or one longer than
//              kMaxSumLine, which sha256sum -c and the restore's reader do not take either
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/digests.h"

namespace zelto {

// The kinds these files give, the digests' own (DigestSize gives their bytes).
using CheckKind = DigestKind;

// What one file says, by name: the digest's bytes, or nullopt when it gives two different
// digests for one name (no content can match it then).
using CheckEntries = std::map<std::string, std::optional<std::string>, std::less<>>;

struct CheckLine {
    std::string name;
    std::string digest;
};

// One line (its line end taken off) of each kind of file, or nullopt for a line that is not
// one of its entries.
std::optional<CheckLine> ParseSfvLine(std::string_view line);
std::optional<CheckLine> ParseDigestLine(std::string_view line, CheckKind kind);
// Keeps the line; a second line for the name with another digest leaves the name none.
void AddCheckLine(CheckEntries& entries, CheckLine line);

struct CrcFileInfo {
    std::optional<std::string> utf8Name;   // filenameutf8=
    std::optional<std::string> plainName;  // filename=, read as UTF-8 or else as CP932
    std::optional<std::int64_t> size;
    std::optional<std::string> crc32;  // 4 bytes

    // The joined file's name: the UTF-8 line's, else the other's.
    const std::optional<std::string>& Name() const { return utf8Name ? utf8Name : plainName; }
};

void ParseCrcLine(std::string_view line, CrcFileInfo& info);

// A name as a check file wrote it, in UTF-8: as it is when it is UTF-8 (ASCII included), else
// read as CP932, the code page of the Windows machines that write most of these files; nullopt
// when it is neither.
std::optional<std::string> NameAsUtf8(std::string_view name);

// Whole texts, for the tests and the fuzz target: every line read as above.
CheckEntries ParseSfvFile(std::string_view text);
CheckEntries ParseDigestFile(std::string_view text, CheckKind kind);
CrcFileInfo ParseCrcFile(std::string_view text);

}  // namespace zelto
