// The C run-time's number conversions as the file formats use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelto {

// The atoi rule: leading white space skipped, an optional sign, then decimal digits up to the
// first other character; no digits give 0. Out-of-range values clamp to the 32-bit limits.
std::int32_t Atoi(std::string_view text);

// Plain base-10 digits, a minus sign for negative values, no padding.
std::string Itoa(std::int64_t value);

// The value of one hexadecimal digit, either case, or -1 for any other character.
int HexDigitValue(char c);

}  // namespace zelto
