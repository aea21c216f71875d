#include "settings/reg_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/control_bytes.h"

namespace zelto {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";
// Ends a hex list that the file left open (its last line ends in a backslash): any data followed
// by it is no value, since no byte of a list is "-".
constexpr std::string_view kListEnd = "-";

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameRegName(text.substr(0, prefix.size()), prefix);
}

// A carriage return is a blank too: whether a line ends in LF or CR LF, or was the last line
// without a line end, it means the same.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = FoldAscii(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A quoted string starting at text[0] == '"': the index just past its closing quote, and the
// unescaped string into `out` when asked for. Only \\ and \" are escapes; any other backslash
// makes the string unreadable, so a hand-written "C:\temp" is not taken for something it is not.
std::optional<std::size_t> ScanQuoted(std::string_view text, std::string* out) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            return i + 1;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
                return std::nullopt;
            }
            ++i;
        }
        if (out) {
            out->push_back(text[i]);
        }
    }
    return std::nullopt;  // no closing quote: cut off
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// minDigits to maxDigits hex digits, nothing else.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t minDigits,
                                            std::size_t maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// "01,02, ff": each byte exactly two hex digits, so a list cut off inside a byte or after a
// comma is unreadable rather than shorter.
std::optional<std::vector<std::uint8_t>> ParseHexList(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    text = Trim(text);
    if (text.empty()) {
        return bytes;
    }
    while (true) {
        const std::size_t comma = text.find(',');
        const std::optional<std::uint32_t> byte = ParseHexNumber(Trim(text.substr(0, comma)), 2, 2);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos) {
            return bytes;
        }
        text = text.substr(comma + 1);
    }
}

std::string HexByte(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value & 0xffu);
    return text;
}

// One line of the file as read: a section, a value (with the physical lines its hex list
// continues on), or anything else.
struct RegLine {
    enum class Kind { Other, Section, Value };
    Kind kind = Kind::Other;
    std::string_view raw;      // its physical lines with their line ends, as they stand
    std::string_view text;     // the first physical line, trimmed
    std::string_view section;  // Section: the path between the brackets
    std::string_view data;     // Value: what follows '=' on the first physical line, trimmed
    bool blank = false;
    bool terminated = false;  // raw ends in a line end
    bool openEnded = false;   // the file ended inside its continued hex list
};

// The lines of a file, one at a time, without copying any of it.
class LineScanner {
  public:
    explicit LineScanner(std::string_view file) : m_rest(file) {}

    bool Next(RegLine& line) {
        if (m_rest.empty()) {
            return false;
        }
        const char* start = m_rest.data();
        line = RegLine{};
        line.text = Trim(TakePhysical(line.terminated));
        line.blank = line.text.empty();
        const std::string_view text = line.text;
        if (!text.empty() && text.front() == '[' && text.back() == ']') {
            line.kind = RegLine::Kind::Section;
            line.section = text.substr(1, text.size() - 2);
        } else if (!text.empty() && text.front() == '"') {
            const std::optional<std::size_t> end = ScanQuoted(text, nullptr);
            const std::string_view rest = end ? TrimLeft(text.substr(*end)) : std::string_view{};
            if (!rest.empty() && rest.front() == '=') {
                line.kind = RegLine::Kind::Value;
                line.data = TrimLeft(rest.substr(1));
                // regedit wraps long hex lists: a trailing backslash joins the next line, and a
                // blank line always ends the list (regedit never writes one inside).
                if (StartsWithNoCase(line.data, "hex")) {
                    std::string_view current = text;
                    while (!current.empty() && current.back() == '\\') {
                        if (m_rest.empty()) {
                            line.openEnded = true;
                            break;
                        }
                        current = Trim(TakePhysical(line.terminated));
                    }
                }
            }
        }
        line.raw = std::string_view(start, static_cast<std::size_t>(m_rest.data() - start));
        return true;
    }

  private:
    // The next physical line without its LF.
    std::string_view TakePhysical(bool& terminated) {
        const std::size_t newline = m_rest.find('\n');
        terminated = newline != std::string_view::npos;
        const std::string_view line = m_rest.substr(0, newline);
        m_rest.remove_prefix(terminated ? newline + 1 : m_rest.size());
        return line;
    }

    std::string_view m_rest;
};

// The data of a value line, its continued hex list joined.
std::optional<RegValue> ValueOf(const RegLine& line) {
    if (line.openEnded) {
        return std::nullopt;
    }
    const std::size_t firstEnd = line.raw.find('\n');
    if (firstEnd == std::string_view::npos || firstEnd + 1 == line.raw.size()) {
        return ParseRegData(line.data);
    }
    std::string data(line.data);
    std::string_view rest = line.raw.substr(firstEnd + 1);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view next = Trim(rest.substr(0, newline));
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        data.resize(TrimRight(data).size() - 1);  // the backslash that continued the list
        if (next.empty()) {
            break;
        }
        data += next;
    }
    return ParseRegData(data);
}

std::string ValueName(const RegLine& line) {
    std::string name;
    ScanQuoted(line.text, &name);
    return name;
}

bool InKey(std::string_view section, std::string_view keyPath) {
    return section.size() == kRoot.size() + keyPath.size() &&
           SameRegName(section.substr(0, kRoot.size()), kRoot) &&
           SameRegName(section.substr(kRoot.size()), keyPath);
}

// The file's own line end, taken from its first line: CR LF or LF.
std::string_view LineEndOf(std::string_view file) {
    const std::size_t newline = file.find('\n');
    return newline != std::string_view::npos && newline > 0 && file[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
}

}  // namespace

bool SameRegName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<RegValue> ParseRegData(std::string_view data) {
    data = Trim(data);
    if (!data.empty() && data.front() == '"') {
        std::string text;
        const std::optional<std::size_t> end = ScanQuoted(data, &text);
        if (!end || !TrimLeft(data.substr(*end)).empty()) {
            return std::nullopt;
        }
        return RegValue::Text(text);
    }
    if (StartsWithNoCase(data, "dword:")) {
        std::optional<std::uint32_t> bits = ParseHexNumber(data.substr(6), 8, 8);
        if (!bits) {
            return std::nullopt;
        }
        return RegValue::Number(static_cast<std::int32_t>(*bits));
    }
    if (StartsWithNoCase(data, "hex")) {
        std::string_view rest = data.substr(3);
        std::uint32_t type = 3;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            std::optional<std::uint32_t> parsed = ParseHexNumber(rest.substr(1, close - 1), 1, 8);
            if (!parsed) {
                return std::nullopt;
            }
            type = *parsed;
            rest = rest.substr(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            return std::nullopt;
        }
        std::optional<std::vector<std::uint8_t>> bytes = ParseHexList(rest.substr(1));
        if (!bytes) {
            return std::nullopt;
        }
        return RegValue{type, std::move(*bytes)};
    }
    return std::nullopt;
}

std::string FormatRegValueLine(const std::string& name, const RegValue& value) {
    std::string line = Quote(name) + "=";
    if (value.type == kRegDword && value.data.size() == 4) {
        const std::uint32_t bits =
            std::uint32_t{value.data[0]} | std::uint32_t{value.data[1]} << 8 |
            std::uint32_t{value.data[2]} << 16 | std::uint32_t{value.data[3]} << 24;
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(bits));
        return line + text;
    }
    if (value.type == kRegSz && !value.data.empty() && value.data.back() == 0) {
        const std::string_view text(reinterpret_cast<const char*>(value.data.data()),
                                    value.data.size() - 1);
        if (!HasControlByte(text)) {
            return line + Quote(std::string(value.data.begin(), value.data.end() - 1));
        }
    }
    if (value.type == 3) {
        line += "hex:";
    } else {
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
        line += type;
    }
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) {
            line.push_back(',');
        }
        line += HexByte(value.data[i]);
    }
    return line;
}

std::optional<OptionKey> ReadRegKey(std::string_view file, std::string_view keyPath,
                                    ValueNames only) {
    std::optional<OptionKey> key;
    bool inKey = false;
    std::string name;
    auto wanted = [&] {
        return only.empty() || std::any_of(only.begin(), only.end(), [&](std::string_view w) {
                   return SameRegName(w, name);
               });
    };
    LineScanner scanner(file);
    for (RegLine line; scanner.Next(line);) {
        if (line.kind == RegLine::Kind::Section) {
            inKey = InKey(line.section, keyPath);
            if (inKey && !key) {
                key.emplace();
            }
        } else if (inKey && line.kind == RegLine::Kind::Value) {
            name.clear();
            ScanQuoted(line.text, &name);
            if (!wanted()) {
                continue;
            }
            if (std::optional<RegValue> value = ValueOf(line)) {
                key->Set(name, std::move(*value));
            }
        }
    }
    return key;
}

std::string SetRegValues(std::string_view file, std::string_view keyPath,
                         const std::vector<std::pair<std::string, RegValue>>& values) {
    struct Wanted {
        std::string name;
        const RegValue* value;
        std::optional<std::size_t> line;  // the line it replaces
    };
    std::vector<Wanted> wanted;
    for (const auto& entry : values) {
        auto same = [&](const Wanted& w) { return SameRegName(w.name, entry.first); };
        if (auto it = std::find_if(wanted.begin(), wanted.end(), same); it != wanted.end()) {
            *it = Wanted{entry.first, &entry.second, std::nullopt};
        } else {
            wanted.push_back({entry.first, &entry.second, std::nullopt});
        }
    }

    // First pass: where each value stands, its repeats, and the key's last line.
    std::vector<std::size_t> repeats;
    std::optional<std::size_t> keyEnd;
    bool hasHeader = false;
    {
        bool inKey = false;
        std::size_t index = 0;
        LineScanner scanner(file);
        for (RegLine line; scanner.Next(line); ++index) {
            if (index == 0) {
                hasHeader = line.kind == RegLine::Kind::Other && line.text == kHeader;
            }
            if (line.kind == RegLine::Kind::Section) {
                inKey = InKey(line.section, keyPath);
                if (inKey) {
                    keyEnd = index;
                }
                continue;
            }
            if (!inKey) {
                continue;
            }
            if (!line.blank) {
                keyEnd = index;
            }
            if (line.kind == RegLine::Kind::Value) {
                const std::string name = ValueName(line);
                for (Wanted& w : wanted) {
                    if (SameRegName(w.name, name)) {
                        (w.line ? repeats.push_back(index) : void(w.line = index));
                        break;
                    }
                }
            }
        }
    }

    // Second pass: the file again, with the changes.
    const std::string_view lineEnd = LineEndOf(file);
    std::string out;
    out.reserve(file.size() + 256);
    bool needsEnd = false;    // the last line written has no line end yet
    bool needsClose = false;  // ... and its hex list would swallow the next line
    bool lastBlank = true;
    auto beforeMore = [&] {
        if (needsEnd) {
            out += lineEnd;
        }
        if (needsClose) {
            // A line that ends the list and keeps it unreadable, as it was: a blank line would
            // end it too, but could turn "hex:01\" into a value that reads as 01.
            out += kListEnd;
            out += lineEnd;
        }
        needsEnd = needsClose = false;
    };
    auto writeNew = [&](std::string_view text) {
        beforeMore();
        out += text;
        out += lineEnd;
        lastBlank = text.empty();
    };
    auto writeNewValues = [&] {
        for (const Wanted& w : wanted) {
            if (!w.line) {
                writeNew(FormatRegValueLine(w.name, *w.value));
            }
        }
    };

    if (!hasHeader) {
        writeNew(kHeader);
        writeNew("");
    }
    std::size_t index = 0;
    auto repeat = repeats.begin();
    LineScanner scanner(file);
    for (RegLine line; scanner.Next(line); ++index) {
        auto replaces = [&](const Wanted& w) { return w.line == index; };
        if (auto it = std::find_if(wanted.begin(), wanted.end(), replaces); it != wanted.end()) {
            writeNew(FormatRegValueLine(it->name, *it->value));
        } else if (repeat != repeats.end() && *repeat == index) {
            ++repeat;  // dropped
        } else {
            beforeMore();
            out += line.raw;
            needsEnd = !line.terminated;
            needsClose = line.openEnded;
            lastBlank = line.blank;
        }
        if (keyEnd == index) {
            writeNewValues();
        }
    }
    if (!keyEnd) {
        if (!lastBlank) {
            writeNew("");
        }
        writeNew("[" + std::string(kRoot) + std::string(keyPath) + "]");
        writeNewValues();
        writeNew("");
    }
    return out;
}

}  // namespace zelto
