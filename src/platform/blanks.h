// Trimming white space, as the C run-time's isspace sees it in the "C" locale.
#pragma once

#include <string_view>

namespace zelto {

// The text without its leading and trailing space, \t, \n, \v, \f and \r; multi-byte characters
// of UTF-8 never hold these bytes, so a byte scan is exact.
inline std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace zelto
