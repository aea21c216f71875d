/*
 * Checks 16-bit field arithmetic, the multiply-add kernels and the Reed-Solomon matrix code
 * against results worked out independently. SlowMultiply is the reference: it uses only shifts,
 * XORs and the polynomial, so an error in the lookup tables cannot hide by appearing on both sides
 * of a comparison. The random generators have fixed seeds, so a failure repeats with the same
 * inputs.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "recovery/gf16.h"
#include "recovery/gf16_muladd.h"
#include "recovery/rs_code.h"

namespace zelto::recovery {
namespace {

// Carry-less multiplication reduced by the field's polynomial, independent of the tables.
Gf16 SlowMultiply(Gf16 a, Gf16 b) {
    std::uint32_t product = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (b & (1u << bit)) {
            product ^= static_cast<std::uint32_t>(a) << bit;
        }
    }
    // Reduction runs from the top bit down because each XOR clears its own bit but may set lower
    // ones, which later rounds then handle.
    for (int bit = 31; bit >= 16; --bit) {
        if (product & (1u << bit)) {
            product ^= kGf16Polynomial << (bit - 16);
        }
    }
    return static_cast<Gf16>(product);
}

TEST(Gf16, TablesAgreeWithCarrylessMultiplication) {
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const Gf16 a = static_cast<Gf16>(random()), b = static_cast<Gf16>(random());
        ASSERT_EQ(Gf16Multiply(a, b), SlowMultiply(a, b)) << a << " " << b;
        // Zero has no inverse, so division is tried only with a nonzero divisor.
        if (b != 0) {
            ASSERT_EQ(Gf16Multiply(Gf16Divide(a, b), b), a);
        }
    }
    // 2^16 is the first power that needs reducing: 0x10000 XOR the polynomial leaves the
    // polynomial's low 16 bits.
    EXPECT_EQ(Gf16Power(2, 16), static_cast<Gf16>(kGf16Polynomial & 0xFFFF));
}

// The powers of 2, computed without the tables, walk the whole group and wrap at its order.
TEST(Gf16, PowersOfTwoAreTheGroupInOrder) {
    Gf16 power = 1;
    // Going past twice the order shows that Gf16Exp accepts unreduced exponents, while Gf16Log
    // gives back the reduced one: exponent kGf16Order yields 1, whose log is 0.
    for (std::uint64_t exponent = 0; exponent < 2 * kGf16Order + 3; ++exponent) {
        ASSERT_EQ(Gf16Exp(exponent), power) << exponent;
        ASSERT_EQ(Gf16Log(power), exponent % kGf16Order);
        power = SlowMultiply(power, 2);
    }
}

// Every kernel the CPU has gives the same bytes as the field's multiplication, for lengths that
// end inside a vector and factors with one bit, all bits and random ones.
TEST(Gf16, EveryKernelGivesTheFieldsProducts) {
    std::mt19937 random(11);
    const std::vector<Gf16> factors = {0, 1, 2, 0x8000, 0xFFFF, 0x100B, 0x1234, 0xBEEF};
    for (MulAddKernel kernel : {MulAddKernel::Scalar, MulAddKernel::Ssse3, MulAddKernel::Avx2}) {
        ASSERT_TRUE(MulAddKernelSupported(kernel)) << MulAddKernelName(kernel);
        for (std::size_t bytes : {2u, 30u, 32u, 62u, 64u, 66u, 126u, 1000u, 65538u}) {
            for (Gf16 factor : factors) {
                // The extra byte lies outside the length given to MulAdd; expected keeps its old
                // value, so a kernel that changes it fails the comparison.
                std::vector<std::uint8_t> src(bytes + 1), dst(bytes + 1);
                for (auto& b : src)
                    b = static_cast<std::uint8_t>(random());
                for (auto& b : dst)
                    b = static_cast<std::uint8_t>(random());
                std::vector<std::uint8_t> expected = dst;
                for (std::size_t i = 0; i < bytes; i += 2) {
                    // Words are little-endian: bytes 0x34, 0x12 make 0x1234.
                    const Gf16 word = static_cast<Gf16>(src[i] | src[i + 1] << 8);
                    const Gf16 product = SlowMultiply(factor, word);
                    expected[i] ^= static_cast<std::uint8_t>(product & 0xFF);
                    expected[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
                }
                MulAdd(dst.data(), src.data(), bytes, MakeMulAddTables(factor), kernel);
                ASSERT_EQ(dst, expected)
                    << MulAddKernelName(kernel) << " " << bytes << " " << factor;
            }
        }
    }
}

TEST(ReedSolomon, InputConstantsSkipMultiplesOfTheGroupOrdersFactors) {
    const std::vector<std::uint32_t> logs = InputConstantLogs(8);
    // 65535 is 3·5·17·257, so 3, 5, 6, 9, 10 and 12 drop out.
    EXPECT_EQ(logs, (std::vector<std::uint32_t>{1, 2, 4, 7, 8, 11, 13, 14}));
    // Exactly 32768 values below 65535 share no factor with it, so this asks for every constant
    // there is.
    EXPECT_EQ(InputConstantLogs(32768).size(), 32768u);
}

TEST(ReedSolomon, VandermondeRowsInvertAndASingularMatrixIsSaidSo) {
    const std::size_t n = 12;
    const std::vector<std::uint32_t> logs = InputConstantLogs(300);
    std::vector<Gf16> matrix(n * n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < n; ++j) {
            // Indices run from 5 to 258, within the 300 logs, and no two columns share a constant.
            matrix[k * n + j] = CodeFactor(logs[j * 23 + 5], static_cast<std::uint32_t>(k));
        }
    }
    // InvertMatrix overwrites its argument, so the original is kept for the product check.
    std::vector<Gf16> inverse = matrix;
    ASSERT_TRUE(InvertMatrix(inverse, n));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            Gf16 sum = 0;
            for (std::size_t k = 0; k < n; ++k) {
                // Addition in this field is XOR.
                sum ^= Gf16Multiply(matrix[r * n + k], inverse[k * n + c]);
            }
            ASSERT_EQ(sum, r == c ? 1 : 0);
        }
    }
    std::vector<Gf16> singular = {1, 2, 2, 4};  // second row twice the first
    // The determinant is 1·4 XOR 2·2 = 0.
    EXPECT_FALSE(InvertMatrix(singular, 2));
}

}  // namespace
}  // namespace zelto::recovery
