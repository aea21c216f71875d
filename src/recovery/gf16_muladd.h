// The one costly step of the Reed–Solomon code: dst ^= factor · src over a region of 16-bit
// little-endian words. Split tables (one 16-entry table per nibble of a word, for each of the
// product's two bytes) let SSSE3's and AVX2's byte shuffles do 16 or 32 lookups at once; the
// kernel is picked once at run time from what the CPU has, with a plain loop as the fallback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "recovery/gf16.h"

namespace zelto::recovery {

enum class MulAddKernel { Scalar, Ssse3, Avx2 };

// The products of one factor with every nibble value at each of a word's four nibble places,
// split into their low and high bytes.
struct MulAddTables {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> low;
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> high;
};

MulAddTables MakeMulAddTables(Gf16 factor);

// The fastest kernel this CPU runs.
MulAddKernel BestMulAddKernel();
// Whether this CPU can run `kernel`.
bool MulAddKernelSupported(MulAddKernel kernel);
const char* MulAddKernelName(MulAddKernel kernel);

// dst ^= factor · src; `bytes` must be even. With the best kernel unless one is named.
void MulAdd(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
            const MulAddTables& tables);
void MulAdd(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
            const MulAddTables& tables, MulAddKernel kernel);

}  // namespace zelto::recovery
