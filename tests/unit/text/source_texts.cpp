#include "source_texts.h"

#include <cstdint>

namespace zelto::testing {

namespace {

// The code points of a UTF-8 text; a byte that starts no valid sequence counts as itself.
std::vector<std::uint32_t> CodePoints(const std::string& text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three bytes to follow. 分 is E5 88 86: 0xE5 leaves 5, and adding six bits twice gives
        // 0x148, then 0x5206.
        std::uint32_t point = more == 0 ? lead : lead & (0x3F >> more);
        std::size_t j = i + 1;
        for (; more > 0 && j < text.size(); --more, ++j) {
            point = (point << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        points.push_back(point);
        i = j;
    }
    return points;
}

// Both callers pass four hex digits, so a point is at most 0xFFFF and three bytes are enough.
// 0x5206 goes out as E5 88 86.
void AppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// One pass over one source text. m_at is the next unread character and m_line its line; both move
// only in Advance, so newlines inside comments and raw literals are counted too. An object is good
// for a single Run, which leaves the cursor at the end.
class CppScanner {
  public:
    CppScanner(const std::string& file, const std::string& code) : m_file(file), m_code(code) {}

    std::vector<SourceText> Run() {
        // The search with a leading newline cannot match on the first line, hence the second test.
        if (m_code.find("\n// untranslated file:") != std::string::npos ||
            m_code.starts_with("// untranslated file:")) {
            return {};
        }
        std::vector<SourceText> found;
        while (m_at < m_code.size()) {
            // Comes before the test for literals, so that a quote inside a comment opens no
            // string.
            if (SkipSpaceAndComments()) {
                continue;
            }
            if (AtStringLiteral()) {
                // Taken before reading, as the run may span several lines: the text is reported,
                // and its exemption looked up, at the line where its first literal starts.
                const int line = m_line;
                std::string text;
                do {
                    text += ReadStringLiteral();
                    SkipSpaceAndCommentsAll();
                } while (AtStringLiteral());
                if (HasJapanese(text) && !LineExempt(line)) {
                    found.push_back({m_file, line, text});
                }
                continue;
            }
            if (m_code[m_at] == '\'') {
                SkipCharLiteral();
                continue;
            }
            Advance(1);
        }
        return found;
    }

  private:
    // Stops at the end of the code, so a count that reaches too far is harmless.
    void Advance(std::size_t count) {
        for (std::size_t i = 0; i < count && m_at < m_code.size(); ++i, ++m_at) {
            if (m_code[m_at] == '\n') {
                ++m_line;
            }
        }
    }

    // One blank or comment; true when there was one.
    bool SkipSpaceAndComments() {
        if (m_code.compare(m_at, 2, "//") == 0) {
            std::size_t end = m_code.find('\n', m_at);
            Advance((end == std::string::npos ? m_code.size() : end) - m_at);
            return true;
        }
        if (m_code.compare(m_at, 2, "/*") == 0) {
            std::size_t end = m_code.find("*/", m_at + 2);
            Advance((end == std::string::npos ? m_code.size() : end + 2) - m_at);
            return true;
        }
        if (m_code[m_at] == ' ' || m_code[m_at] == '\t' || m_code[m_at] == '\n' ||
            m_code[m_at] == '\r') {
            Advance(1);
            return true;
        }
        return false;
    }

    void SkipSpaceAndCommentsAll() {
        while (m_at < m_code.size() && SkipSpaceAndComments()) {
        }
    }

    // The literal's prefix length (u8, L, u, U, R combined), or npos when none starts here.
    std::size_t LiteralPrefix() const {
        if (m_at > 0) {
            const char before = m_code[m_at - 1];
            // After a letter, digit or underscore the cursor is inside a name, so an R or u here
            // is part of that name and no prefix. A quote still opens a literal there.
            if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') {
                return m_code[m_at] == '"' ? 0 : std::string::npos;
            }
        }
        // The quote must follow the prefix at once, so at most one entry fits: in u8R"..." the
        // entry u8 fails because R comes next. The empty entry stands for a plain literal.
        for (const char* prefix : {"u8R", "LR", "uR", "UR", "R", "u8", "L", "u", "U", ""}) {
            const std::size_t length = std::char_traits<char>::length(prefix);
            if (m_code.compare(m_at, length, prefix) == 0 && m_at + length < m_code.size() &&
                m_code[m_at + length] == '"') {
                return length;
            }
        }
        return std::string::npos;
    }

    bool AtStringLiteral() const {
        return m_at < m_code.size() && LiteralPrefix() != std::string::npos;
    }

    std::string ReadStringLiteral() {
        const std::size_t prefix = LiteralPrefix();
        const bool raw = prefix > 0 && m_code[m_at + prefix - 1] == 'R';
        Advance(prefix + 1);
        std::string text;
        if (raw) {
            // The characters between the quote and the parenthesis are the delimiter and must come
            // back at the end: R"x(...)x" closes at )x". What lies between is taken as it is,
            // backslashes and quotes included.
            const std::size_t open = m_code.find('(', m_at);
            const std::string close = ")" + m_code.substr(m_at, open - m_at) + "\"";
            const std::size_t end = m_code.find(close, open);
            text = m_code.substr(open + 1, end - open - 1);
            Advance(end + close.size() - m_at);
            return text;
        }
        while (m_at < m_code.size() && m_code[m_at] != '"') {
            if (m_code[m_at] != '\\') {
                text += m_code[m_at];
                Advance(1);
                continue;
            }
            const char escaped = m_code[m_at + 1];
            Advance(2);
            switch (escaped) {
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case '0':
                    text += '\0';
                    break;
                case 'x': {
                    // At most two digits are read; used tells how many there were, so the cursor
                    // moves past just those.
                    std::size_t used = 0;
                    const int value = std::stoi(m_code.substr(m_at, 2), &used, 16);
                    text += static_cast<char>(value);
                    Advance(used);
                    break;
                }
                case 'u': {
                    AppendUtf8(text, static_cast<std::uint32_t>(
                                         std::stoul(m_code.substr(m_at, 4), nullptr, 16)));
                    Advance(4);
                    break;
                }
                // Covers \" and \\, which stand for the character after the backslash.
                default:
                    text += escaped;
                    break;
            }
        }
        Advance(1);
        return text;
    }

    // Keeps a quote such as the one in '"' from opening a string. A backslash takes the next
    // character with it, so '\'' does not end early.
    void SkipCharLiteral() {
        Advance(1);
        while (m_at < m_code.size() && m_code[m_at] != '\'') {
            Advance(m_code[m_at] == '\\' ? 2 : 1);
        }
        Advance(1);
    }

    // Lines count from 1, as in m_line: the loop steps over line - 1 newlines. The mark may stand
    // anywhere on the line, and the mark for a whole file does not match because of its extra
    // word.
    bool LineExempt(int line) const {
        std::size_t start = 0;
        for (int i = 1; i < line; ++i) {
            start = m_code.find('\n', start) + 1;
        }
        const std::size_t end = m_code.find('\n', start);
        return m_code.substr(start, end - start).find("// untranslated:") != std::string::npos;
    }

    // References, not copies: both strings must outlive the scanner, as they do in CppTexts, which
    // runs it within one expression.
    const std::string& m_file;
    const std::string& m_code;
    std::size_t m_at = 0;
    int m_line = 1;
};

}  // namespace

bool HasJapanese(const std::string& text) {
    for (std::uint32_t point : CodePoints(text)) {
        // 分 (U+5206) falls in the second range. Full-width Ｍ (U+FF2D) falls in the last, which is
        // why a font name like ＭＳ needs an exemption. Accented Latin letters and curly quotes lie
        // outside all four.
        if ((point >= 0x3000 && point <= 0x30FF) || (point >= 0x3400 && point <= 0x9FFF) ||
            (point >= 0xF900 && point <= 0xFAFF) || (point >= 0xFF00 && point <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

std::vector<SourceText> CppTexts(const std::string& file, const std::string& code) {
    return CppScanner(file, code).Run();
}

std::vector<SourceText> JsonTexts(const std::string& file, const std::string& document) {
    std::vector<SourceText> found;
    // The last key seen, at whatever depth; strings in an array are judged by the key before the
    // array.
    std::string key;
    int line = 1;
    for (std::size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\n') {
            ++line;
        }
        if (document[i] != '"') {
            continue;
        }
        std::string value;
        for (++i; i < document.size() && document[i] != '"'; ++i) {
            if (document[i] == '\\' && i + 1 < document.size()) {
                const char escaped = document[++i];
                if (escaped == 'u') {
                    AppendUtf8(value, static_cast<std::uint32_t>(
                                          std::stoul(document.substr(i + 1, 4), nullptr, 16)));
                    // Leaves i on the last hex digit; the loop's own step moves past it.
                    i += 4;
                } else {
                    value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
            } else {
                value += document[i];
            }
        }
        // i is on the closing quote here. A colon as the next character after blanks makes the
        // string a key, which is remembered but never reported.
        std::size_t next = document.find_first_not_of(" \t\r\n", i + 1);
        if (next != std::string::npos && document[next] == ':') {
            key = value;
        } else if (key != "face" && HasJapanese(value)) {
            found.push_back({file, line, value});
        }
    }
    return found;
}

}  // namespace zelto::testing
