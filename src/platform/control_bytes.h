// Control bytes in names and texts that come from outside: C0 (below 0x20) and DEL. Such a
// byte would break the lines of the files that carry a name and drive the terminal that shows
// it. CP932 and UTF-8 never use these bytes inside a character, so a byte scan finds exactly
// the control characters.
#pragma once

#include <algorithm>
#include <string_view>

namespace zelto {

inline bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

inline bool HasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
}

}  // namespace zelto
