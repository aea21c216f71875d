// PAR2's Reed–Solomon code over GF(2^16): input slice i has the constant 2^n(i), n(i) the i-th
// number from 1 up that shares no factor with 65535, and the recovery slice of exponent e is
// the sum over i of const(i)^e · slice(i). With exponents 0, 1, 2, … the rows of any square
// part of the matrix form a Vandermonde matrix, so any N missing slices can be solved from N
// recovery slices.
#pragma once

#include <cstdint>
#include <vector>

#include "recovery/gf16.h"

namespace zelto::recovery {

// log2 of each of the first `count` input slices' constants.
std::vector<std::uint32_t> InputConstantLogs(std::size_t count);

// const^exponent for the constant with log2 `constantLog`.
inline Gf16 CodeFactor(std::uint32_t constantLog, std::uint32_t exponent) {
    return Gf16Exp(static_cast<std::uint64_t>(constantLog) * exponent);
}

// Inverts the n × n matrix (row-major) in place; false when it is singular.
bool InvertMatrix(std::vector<Gf16>& matrix, std::size_t n);

}  // namespace zelto::recovery
