#include "cli/terminal_text.h"

#include <cstdio>

#include "platform/control_bytes.h"

namespace zelto::cli {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 character at `pos`, or 0 when the bytes there are not one
// (overlong forms and surrogates included).
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    auto at = [&](std::size_t i) -> unsigned char {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
    };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text, bool keepLineEnds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const std::size_t length = Utf8Length(text, pos);
        const bool control =
            IsControlByte(byte) ||
            (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0);
        if (length == 0 || (control && !(keepLineEnds && byte == '\n'))) {
            // One byte at a time, so that a bad byte does not hide a good character after it.
            AppendEscaped(out, byte);
            ++pos;
        } else {
            out.append(text, pos, length);
            pos += length;
        }
    }
    return out;
}

std::string QuotedName(std::string_view name) {
    // A quote and nothing else a shell acts on within double quotes: "it's", as coreutils does.
    if (name.find('\'') != std::string_view::npos &&
        name.find_first_of("$`\\\"!") == std::string_view::npos &&
        TerminalSafe(name, false) == name) {
        return "\"" + std::string(name) + "\"";
    }
    std::string out = "'";
    bool inEscape = false;  // within a $'...' run of escaped bytes
    auto escape = [&](unsigned char byte) {
        if (!inEscape) {
            out += "'$'";
            inEscape = true;
        }
        static constexpr std::string_view kNamed = "\\a\\b\\t\\n\\v\\f\\r";
        if (byte >= '\a' && byte <= '\r') {
            out += kNamed.substr(static_cast<std::size_t>(byte - '\a') * 2, 2);
            return;
        }
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        out += octal;
    };
    for (std::size_t pos = 0; pos < name.size();) {
        const auto byte = static_cast<unsigned char>(name[pos]);
        const std::size_t length = Utf8Length(name, pos);
        const bool control =
            IsControlByte(byte) ||
            (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[pos + 1]) < 0xA0);
        if (length == 0 || control) {
            const std::size_t count = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < count; ++i) {
                escape(static_cast<unsigned char>(name[pos + i]));
            }
            pos += count;
            continue;
        }
        if (inEscape) {
            out += "''";
            inEscape = false;
        }
        if (byte == '\'') {
            out += "'\\''";
        } else {
            out.append(name, pos, length);
        }
        pos += length;
    }
    out += "'";
    return out;
}

void PrintErr(std::string_view text) {
    const std::string safe = TerminalSafe(text);
    std::fwrite(safe.data(), 1, safe.size(), stderr);
    std::fflush(stderr);
    std::clearerr(stderr);  // an error here is no error of the run
}

}  // namespace zelto::cli
