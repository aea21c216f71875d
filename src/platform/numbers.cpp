/*
 * Converts decimal text to 32-bit integers, 64-bit integers to text and hex digits to values,
 * reporting bad input only through the result.
 */
#include "platform/numbers.h"

#include <charconv>
#include <limits>

namespace zelto {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::int32_t Atoi(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate in 64 bits and clamp once past the 32-bit range.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Held at 2147483648, value * 10 + 9 stays far inside 64 bits however many digits follow.
        if (value > limit) {
            value = limit;
        }
    }
    // -2147483648 is a valid 32-bit value, so only the positive side needs lowering by one.
    if (negative) {
        return static_cast<std::int32_t>(-value);
    }
    return value >= limit ? std::numeric_limits<std::int32_t>::max()
                          : static_cast<std::int32_t>(value);
}

std::string Itoa(std::int64_t value) {
    // The longest result, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, end);
}

}  // namespace zelto
