// The text of the option store file: the registry export syntax ("REGEDIT4"), read tolerantly
// and rewritten with every line we do not change kept byte for byte, line end included.
//
// Value data forms:
//   "text"          type 1; the data is the bytes between the quotes (\\ and \" unescaped)
//                   plus one zero byte
//   dword:0000abcd  type 4; exactly eight hex digits, four bytes little-endian
//   hex:01,02       type 3 (binary), as regedit writes it; hex(3): is read the same way
//   hex(T):01,02    any other type T (hex digits); each byte exactly two hex digits,
//                   a trailing backslash continues the list on the next line
// Anything else (a deleted value "-", a truncated number, a list cut short, an unknown escape)
// cannot be read: the value counts as missing.
//
// A line ends at LF. Carriage returns count as blanks at either end of a line, so a file with
// CR LF, LF or stray CR line ends reads the same, and a line end added after the last line
// never changes what that line means.
//
// A hex list that the file leaves open (its last line ends in a backslash) would take in the
// next line written after it; a line "-" is written first, which ends the list and keeps it
// unreadable, as it was.
//
// Both operations take time in proportion to the file and keep no copy of it line by line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/option_store.h"

namespace zelto {

// Value names and key paths compare as the registry compares them: ASCII letters regardless
// of case, every other byte as it is.
bool SameRegName(std::string_view a, std::string_view b);

// The data part of a value line (after '='), or nullopt when it cannot be read.
std::optional<RegValue> ParseRegData(std::string_view data);

// One value line as written: "Name"=data. A text goes out in quotes only when it reads back
// the same (no control bytes, one zero byte at the very end); otherwise as hex(1):.
std::string FormatRegValueLine(const std::string& name, const RegValue& value);

// The key under HKEY_CURRENT_USER, or nullopt when the file has no section for it: every value,
// or those named in `only`. Later lines win over earlier ones, as an import would apply them.
std::optional<OptionKey> ReadRegKey(std::string_view file, std::string_view keyPath,
                                    ValueNames only = {});

// The file with the values of one key set: an existing value line is replaced where it stands
// (repeats of it are dropped), new ones follow the key's last line in the order given, a
// missing section is added at the end and a missing "REGEDIT4" line at the top. A name given
// twice takes its last value.
std::string SetRegValues(std::string_view file, std::string_view keyPath,
                         const std::vector<std::pair<std::string, RegValue>>& values);

}  // namespace zelto
