/*
 * Multiplies and divides in GF(2^16) by adding and subtracting base-2 logarithms, looked up in
 * tables built on first use. Gf16Exp shifts and xors instead, without touching the tables.
 * Gf16Power looks up one logarithm and leaves the rest to Gf16Exp.
 */
#include "recovery/gf16.h"

#include <array>

namespace zelto::recovery {

namespace {

struct Tables {
    std::array<Gf16, kGf16Order> exp{};
    // log[0] stays 0, the same as log[1], so zero must be handled before a lookup.
    std::array<std::uint32_t, 65536> log{};
    Tables() {
        std::uint32_t value = 1;
        for (std::uint32_t i = 0; i < kGf16Order; ++i) {
            exp[i] = static_cast<Gf16>(value);
            log[value] = i;
            value <<= 1;
            if (value & 0x10000) {
                // Clears bit 16 and folds it back: 0x8000 doubled is 0x10000, which becomes
                // 0x100B.
                value ^= kGf16Polynomial;
            }
        }
    }
};

const Tables& Field() {
    static const Tables tables;
    return tables;
}

// Without the tables: making recovery files needs only powers of 2, and the tables would be
// 384 KiB of the split's resident memory for them.
Gf16 MultiplyByBits(Gf16 a, Gf16 b) {
    std::uint32_t product = 0, shifted = a;
    for (; b != 0; b >>= 1) {
        if (b & 1) {
            product ^= shifted;
        }
        shifted <<= 1;
        if (shifted & 0x10000) {
            shifted ^= kGf16Polynomial;
        }
    }
    return static_cast<Gf16>(product);
}

}  // namespace

Gf16 Gf16Exp(std::uint64_t exponent) {
    Gf16 power = 1, square = 2;
    // Exponent 5 (binary 101) takes 2, skips 2^2 and takes 2^4, giving 32.
    for (exponent %= kGf16Order; exponent != 0; exponent >>= 1) {
        if (exponent & 1) {
            power = MultiplyByBits(power, square);
        }
        square = MultiplyByBits(square, square);
    }
    return power;
}

std::uint32_t Gf16Log(Gf16 a) {
    return Field().log[a];
}

Gf16 Gf16Multiply(Gf16 a, Gf16 b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    const Tables& field = Field();
    return field.exp[(field.log[a] + field.log[b]) % kGf16Order];
}

Gf16 Gf16Divide(Gf16 a, Gf16 b) {
    if (a == 0) {
        return 0;
    }
    const Tables& field = Field();
    // Adding the order first keeps the unsigned difference from wrapping: 1 / 2 reads exp[65534].
    return field.exp[(field.log[a] + kGf16Order - field.log[b]) % kGf16Order];
}

Gf16 Gf16Power(Gf16 a, std::uint64_t exponent) {
    if (exponent == 0) {
        return 1;
    }
    if (a == 0) {
        return 0;
    }
    // Both factors are below 65535, so the 64-bit product cannot overflow.
    return Gf16Exp(static_cast<std::uint64_t>(Field().log[a]) * (exponent % kGf16Order));
}

}  // namespace zelto::recovery
