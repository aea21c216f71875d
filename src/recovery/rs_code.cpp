/*
 * Does the matrix work of the recovery code: it lists the logs from which the matrix entries are
 * made, and inverts the square matrix of a repair by Gauss-Jordan elimination in exact field
 * arithmetic.
 */
#include "recovery/rs_code.h"

#include <utility>

namespace zelto::recovery {

std::vector<std::uint32_t> InputConstantLogs(std::size_t count) {
    std::vector<std::uint32_t> logs;
    logs.reserve(count);
    for (std::uint32_t n = 1; logs.size() < count && n < kGf16Order; ++n) {
        // 65535 is 3 · 5 · 17 · 257, so these tests keep the numbers coprime to it: 1, 2, 4, 7, 8,
        // 11, 13, 14, 16, 19, …
        if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) {
            logs.push_back(n);
        }
    }
    return logs;
}

// The rows are reduced in place, so after a false return the matrix is left partly reduced.
bool InvertMatrix(std::vector<Gf16>& m, std::size_t n) {
    std::vector<Gf16> inverse(n * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        inverse[i * n + i] = 1;
    }
    for (std::size_t column = 0; column < n; ++column) {
        // Any nonzero entry will do as the pivot, as field arithmetic has no rounding.
        std::size_t pivot = column;
        while (pivot < n && m[pivot * n + column] == 0) {
            ++pivot;
        }
        if (pivot == n) {
            return false;
        }
        if (pivot != column) {
            for (std::size_t k = 0; k < n; ++k) {
                std::swap(m[pivot * n + k], m[column * n + k]);
                std::swap(inverse[pivot * n + k], inverse[column * n + k]);
            }
        }
        const Gf16 scale = Gf16Divide(1, m[column * n + column]);
        for (std::size_t k = 0; k < n; ++k) {
            m[column * n + k] = Gf16Multiply(m[column * n + k], scale);
            inverse[column * n + k] = Gf16Multiply(inverse[column * n + k], scale);
        }
        for (std::size_t row = 0; row < n; ++row) {
            const Gf16 factor = m[row * n + column];
            if (row == column || factor == 0) {
                continue;
            }
            for (std::size_t k = 0; k < n; ++k) {
                // Subtraction in GF(2^16) is XOR, so this clears the column in the other rows.
                m[row * n + k] ^= Gf16Multiply(factor, m[column * n + k]);
                inverse[row * n + k] ^= Gf16Multiply(factor, inverse[column * n + k]);
            }
        }
    }
    m = std::move(inverse);
    return true;
}

}  // namespace zelto::recovery
