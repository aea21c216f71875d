#include "settings/reg_file.h"

#include <cstdint>
#include <cstdio>

namespace zelto {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameRegName(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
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

// A quoted string starting at text[0] == '"'. On success `rest` is what follows the closing
// quote. Only \\ and \" are escapes; any other backslash makes the string unreadable, so a
// hand-written "C:\temp" is not taken for something it is not.
std::optional<std::string> ParseQuoted(std::string_view text, std::string_view& rest) {
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            rest = text.substr(i + 1);
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
                return std::nullopt;
            }
            ++i;
        }
        out.push_back(text[i]);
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
    text = TrimLeft(TrimRight(text));
    if (text.empty()) {
        return bytes;
    }
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = TrimLeft(TrimRight(text.substr(0, comma)));
        const std::optional<std::uint32_t> byte = ParseHexNumber(item, 2, 2);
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

bool IsBlankLine(const std::vector<std::string>& raw) {
    for (const std::string& line : raw) {
        if (!TrimLeft(line).empty()) {
            return false;
        }
    }
    return true;
}

std::string HexByte(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value & 0xffu);
    return text;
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
    data = TrimRight(TrimLeft(data));
    if (!data.empty() && data.front() == '"') {
        std::string_view rest;
        std::optional<std::string> text = ParseQuoted(data, rest);
        if (!text || !TrimLeft(rest).empty()) {
            return std::nullopt;
        }
        return RegValue::Text(*text);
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
        bool quotable = true;
        for (std::size_t i = 0; i + 1 < value.data.size(); ++i) {
            const std::uint8_t byte = value.data[i];
            if (byte < 0x20 || byte == 0x7f) {
                quotable = false;
                break;
            }
        }
        if (quotable) {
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

RegFile RegFile::Parse(std::string_view bytes) {
    RegFile file;
    std::vector<std::string> physical;
    bool lineEndSeen = false;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        const bool terminated = newline != std::string_view::npos;
        if (!line.empty() && line.back() == '\r' && terminated) {
            line.remove_suffix(1);
            if (!lineEndSeen) {
                file.m_lineEnd = "\r\n";
            }
        }
        lineEndSeen = lineEndSeen || terminated;
        physical.emplace_back(line);
        bytes = terminated ? bytes.substr(newline + 1) : std::string_view{};
    }

    for (std::size_t i = 0; i < physical.size(); ++i) {
        Line line;
        line.raw.push_back(physical[i]);
        const std::string_view text = TrimRight(TrimLeft(physical[i]));
        if (!text.empty() && text.front() == '[' && text.back() == ']') {
            line.kind = Line::Kind::Section;
            line.name = std::string(text.substr(1, text.size() - 2));
        } else if (!text.empty() && text.front() == '"') {
            std::string_view rest;
            std::optional<std::string> name = ParseQuoted(text, rest);
            rest = TrimLeft(rest);
            if (name && !rest.empty() && rest.front() == '=') {
                line.kind = Line::Kind::Value;
                line.name = std::move(*name);
                std::string data(TrimLeft(rest.substr(1)));
                bool cutOff = false;
                // regedit wraps long hex lists: a trailing backslash joins the next line.
                if (StartsWithNoCase(data, "hex")) {
                    while (!TrimRight(data).empty() && TrimRight(data).back() == '\\') {
                        data.resize(TrimRight(data).size() - 1);
                        if (i + 1 >= physical.size()) {
                            cutOff = true;
                            break;
                        }
                        ++i;
                        line.raw.push_back(physical[i]);
                        // A blank line always ends the list: regedit never writes one inside.
                        if (TrimLeft(physical[i]).empty()) {
                            break;
                        }
                        data += TrimLeft(physical[i]);
                    }
                }
                if (cutOff) {
                    line.openEnded = true;
                } else {
                    line.value = ParseRegData(data);
                }
            }
        }
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

bool RegFile::InKey(std::size_t sectionIndex, std::string_view keyPath) const {
    const std::string& name = m_lines[sectionIndex].name;
    return name.size() == kRoot.size() + keyPath.size() &&
           SameRegName(std::string_view(name).substr(0, kRoot.size()), kRoot) &&
           SameRegName(std::string_view(name).substr(kRoot.size()), keyPath);
}

std::optional<OptionKey> RegFile::ReadKey(std::string_view keyPath) const {
    std::optional<OptionKey> key;
    bool inKey = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Kind::Section) {
            inKey = InKey(i, keyPath);
            if (inKey && !key) {
                key.emplace();
            }
        } else if (inKey && line.kind == Line::Kind::Value && line.value) {
            key->Set(line.name, *line.value);
        }
    }
    return key;
}

RegFile::Line RegFile::MakeValueLine(const std::string& name, const RegValue& value) {
    Line line;
    line.kind = Line::Kind::Value;
    line.raw.push_back(FormatRegValueLine(name, value));
    line.name = name;
    line.value = value;
    return line;
}

void RegFile::SetValues(std::string_view keyPath,
                        const std::vector<std::pair<std::string, RegValue>>& values) {
    if (m_lines.empty() || m_lines.front().kind != Line::Kind::Other ||
        m_lines.front().raw.size() != 1 || TrimRight(m_lines.front().raw.front()) != kHeader) {
        Line header;
        header.raw.emplace_back(kHeader);
        Line blank;
        blank.raw.emplace_back();
        m_lines.insert(m_lines.begin(), {header, blank});
    }

    for (const auto& [name, value] : values) {
        // The lines of this value in the key's sections, and where a new one would go.
        std::vector<std::size_t> found;
        std::optional<std::size_t> insertAt;
        bool inKey = false;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const Line& line = m_lines[i];
            if (line.kind == Line::Kind::Section) {
                inKey = InKey(i, keyPath);
                if (inKey) {
                    insertAt = i + 1;
                }
                continue;
            }
            if (!inKey) {
                continue;
            }
            if (!IsBlankLine(line.raw)) {
                insertAt = i + 1;
            }
            if (line.kind == Line::Kind::Value && SameRegName(line.name, name)) {
                found.push_back(i);
            }
        }

        if (!found.empty()) {
            m_lines[found.front()] = MakeValueLine(name, value);
            for (std::size_t k = found.size(); k-- > 1;) {
                m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(found[k]));
            }
            continue;
        }
        if (!insertAt) {
            CloseOpenEnded(m_lines.size() - 1);
            if (!IsBlankLine(m_lines.back().raw)) {
                m_lines.emplace_back().raw.emplace_back();
            }
            Line section;
            section.kind = Line::Kind::Section;
            section.name = std::string(kRoot) + std::string(keyPath);
            section.raw.push_back("[" + section.name + "]");
            m_lines.push_back(std::move(section));
            insertAt = m_lines.size();
            m_lines.emplace_back().raw.emplace_back();
        }
        CloseOpenEnded(*insertAt - 1);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*insertAt),
                       MakeValueLine(name, value));
    }
}

void RegFile::CloseOpenEnded(std::size_t index) {
    Line& line = m_lines[index];
    if (line.openEnded) {
        line.raw.emplace_back();
        line.openEnded = false;
    }
}

std::string RegFile::Serialize() const {
    std::string out;
    for (const Line& line : m_lines) {
        for (const std::string& raw : line.raw) {
            out += raw;
            out += m_lineEnd;
        }
    }
    return out;
}

}  // namespace zelto
