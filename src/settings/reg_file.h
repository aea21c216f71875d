// The text of the option store file: the registry export syntax ("REGEDIT4"), read tolerantly
// and written back with every line we do not change kept as it stood.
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

class RegFile {
  public:
    static RegFile Parse(std::string_view bytes);

    // The key under HKEY_CURRENT_USER, or nullopt when the file has no section for it. Later
    // lines win over earlier ones, as an import would apply them.
    std::optional<OptionKey> ReadKey(std::string_view keyPath) const;

    // Sets the values of one key: an existing value line is replaced where it stands (repeats
    // of it are dropped), new ones follow the key's last value in the order given, and a
    // missing section is added at the end.
    void SetValues(std::string_view keyPath,
                   const std::vector<std::pair<std::string, RegValue>>& values);

    std::string Serialize() const;

  private:
    struct Line {
        enum class Kind { Other, Section, Value };
        Kind kind = Kind::Other;
        std::vector<std::string> raw;   // the physical lines, without their line ends
        std::string name;               // Section: the path in brackets; Value: the value name
        std::optional<RegValue> value;  // Value: nullopt when its data cannot be read
        bool openEnded = false;         // the file ended inside its continued hex list
    };

    // A line written after an open-ended one would be swallowed by its continuation; one
    // blank line closes the list first.
    void CloseOpenEnded(std::size_t index);

    static Line MakeValueLine(const std::string& name, const RegValue& value);
    bool InKey(std::size_t sectionIndex, std::string_view keyPath) const;

    std::vector<Line> m_lines;
    std::string m_lineEnd = "\n";
};

}  // namespace zelto
