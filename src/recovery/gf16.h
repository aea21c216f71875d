// Arithmetic in GF(2^16) with the generator polynomial x^16 + x^12 + x^3 + x + 1 (0x1100B), the
// field of PAR2's Reed–Solomon code, whose element 2 generates the whole multiplicative group.
#pragma once

#include <cstdint>

namespace zelto::recovery {

using Gf16 = std::uint16_t;

inline constexpr std::uint32_t kGf16Polynomial = 0x1100B;
inline constexpr std::uint32_t kGf16Order = 65535;  // elements of the multiplicative group

Gf16 Gf16Multiply(Gf16 a, Gf16 b);
// a / b for b != 0.
Gf16 Gf16Divide(Gf16 a, Gf16 b);
// 2 raised to `exponent` (taken modulo the group's order).
Gf16 Gf16Exp(std::uint64_t exponent);
// The logarithm to base 2 of a != 0.
std::uint32_t Gf16Log(Gf16 a);
// a raised to `exponent`; 0^0 is 1.
Gf16 Gf16Power(Gf16 a, std::uint64_t exponent);

}  // namespace zelto::recovery
