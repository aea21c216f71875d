// The reader side of the restore list: what each line must be.
#include <cstdio>

#include "platform/control_bytes.h"
#include "platform/cp932.h"
#include "set/restore_list.h"

namespace zelto {

namespace {

bool IsDotName(std::string_view name) {
    return name == "." || name == "..";
}

void AppendEscaped(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

}  // namespace

bool IsRestoreListMagic(std::string_view line) {
    return line == kRestoreListMagic;
}

std::optional<std::string> BareNameToUtf8(std::string_view cp932Name) {
    if (cp932Name.empty() || IsDotName(cp932Name)) {
        return std::nullopt;
    }
    // A name holding a control byte would reach the file system and the terminal as escape
    // sequences (no CP932 trail byte is one, so the byte scan is exact).
    if (HasControlByte(cp932Name) || cp932::ContainsAnyChar(cp932Name, "/\\:")) {
        return std::nullopt;
    }
    std::optional<std::string> utf8 = cp932::ToUtf8(cp932Name);
    // The converted name is what reaches the file system: it must still be one plain name.
    if (!utf8 || utf8->empty() || IsDotName(*utf8) ||
        utf8->find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    return utf8;
}

std::string NameForMessage(std::string_view cp932Name) {
    std::string out;
    for (std::size_t pos = 0; pos < cp932Name.size();) {
        std::size_t length = cp932::CharLength(cp932Name, pos);
        std::string_view character = cp932Name.substr(pos, length);
        auto byte = static_cast<unsigned char>(character[0]);
        std::optional<std::string> utf8;
        if (byte >= 0x20 && byte != 0x7F) {
            utf8 = cp932::ToUtf8(character);
        }
        if (utf8) {
            out += *utf8;
            pos += length;
        } else {
            // One byte at a time, so that a bad lead byte does not hide a good character after it.
            AppendEscaped(out, byte);
            ++pos;
        }
    }
    return out;
}

}  // namespace zelto
