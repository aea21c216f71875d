/*
 * Multiplies a region of words by one factor and XORs the products into another region, with small
 * nibble tables in place of logarithms. The tables are made once for a factor and can then serve
 * any number of MulAdd calls. MulAdd picks a kernel, and each vector kernel passes its remainder
 * to the next narrower one, so the result does not depend on the kernel. As addition in the field
 * is XOR, repeating a call on separate regions undoes it.
 */
#include "recovery/gf16_muladd.h"

#include <immintrin.h>

#include <cstring>

namespace zelto::recovery {

// Multiplication distributes over XOR, so a word's product is the XOR of the products of its four
// nibbles. That needs 128 bytes of tables for a factor instead of one entry for each of 65536
// words.
MulAddTables MakeMulAddTables(Gf16 factor) {
    // The product is linear in the word's bits: factor · 2^b for each of the 16 bits, XORed
    // together for each nibble value.
    std::array<Gf16, 16> bit{};
    std::uint32_t value = factor;
    for (int b = 0; b < 16; ++b) {
        bit[b] = static_cast<Gf16>(value);
        value <<= 1;
        if (value & 0x10000) {
            value ^= kGf16Polynomial;
        }
    }
    MulAddTables tables;
    for (int place = 0; place < 4; ++place) {
        for (int nibble = 0; nibble < 16; ++nibble) {
            Gf16 product = 0;
            for (int b = 0; b < 4; ++b) {
                if (nibble & (1 << b)) {
                    // For factor 3, place 1 and nibble 5, bits 0 and 2 are set: bit[4] ^ bit[6] =
                    // 0x30 ^ 0xC0 = 0xF0, which is 3 times 0x50 in the field.
                    product ^= bit[4 * place + b];
                }
            }
            tables.low[place][nibble] = static_cast<std::uint8_t>(product & 0xFF);
            tables.high[place][nibble] = static_cast<std::uint8_t>(product >> 8);
        }
    }
    return tables;
}

namespace {

void MulAddScalar(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                  const MulAddTables& t) {
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        // Reading single bytes makes the word order little-endian on any host. The word 0x1234
        // lies as 34 12, so nibbles 4, 3, 2 and 1 go to places 0, 1, 2 and 3.
        const unsigned lo = src[i], hi = src[i + 1];
        dst[i] ^= t.low[0][lo & 15] ^ t.low[1][lo >> 4] ^ t.low[2][hi & 15] ^ t.low[3][hi >> 4];
        dst[i + 1] ^=
            t.high[0][lo & 15] ^ t.high[1][lo >> 4] ^ t.high[2][hi & 15] ^ t.high[3][hi >> 4];
    }
}

// 16 words a round: the low and the high bytes of the words are gathered into one register
// each (pack), their nibbles looked up (shuffle), and the product's bytes interleaved again.
__attribute__((target("ssse3"))) void MulAddSsse3(std::uint8_t* dst, const std::uint8_t* src,
                                                  std::size_t bytes, const MulAddTables& t) {
    __m128i low[4], high[4];
    for (int p = 0; p < 4; ++p) {
        // The aligned load relies on the alignas(16) of MulAddTables and on each row being 16
        // bytes long; a table at another address would fault.
        low[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(t.low[p].data()));
        high[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(t.high[p].data()));
    }
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        // The pack saturates to 0..255; the mask here and the shift below leave no word above 255,
        // so every byte passes unchanged.
        const __m128i lo = _mm_packus_epi16(_mm_and_si128(a, lowBytes), _mm_and_si128(b, lowBytes));
        const __m128i hi = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        const __m128i n0 = _mm_and_si128(lo, nibble);
        // There is no shift for single bytes, so the 16-bit shift drags in bits of the
        // neighbouring byte. The mask removes them, and it must, because the shuffle returns 0 for
        // an index byte whose top bit is set.
        const __m128i n1 = _mm_and_si128(_mm_srli_epi16(lo, 4), nibble);
        const __m128i n2 = _mm_and_si128(hi, nibble);
        const __m128i n3 = _mm_and_si128(_mm_srli_epi16(hi, 4), nibble);
        const __m128i rlo = _mm_xor_si128(
            _mm_xor_si128(_mm_shuffle_epi8(low[0], n0), _mm_shuffle_epi8(low[1], n1)),
            _mm_xor_si128(_mm_shuffle_epi8(low[2], n2), _mm_shuffle_epi8(low[3], n3)));
        const __m128i rhi = _mm_xor_si128(
            _mm_xor_si128(_mm_shuffle_epi8(high[0], n0), _mm_shuffle_epi8(high[1], n1)),
            _mm_xor_si128(_mm_shuffle_epi8(high[2], n2), _mm_shuffle_epi8(high[3], n3)));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // Interleaving puts each product's low byte before its high byte, words 0 to 7 here and 8
        // to 15 below. The unaligned loads and stores put no alignment demand on dst or src.
        _mm_storeu_si128(out, _mm_xor_si128(_mm_loadu_si128(out), _mm_unpacklo_epi8(rlo, rhi)));
        _mm_storeu_si128(out + 1,
                         _mm_xor_si128(_mm_loadu_si128(out + 1), _mm_unpackhi_epi8(rlo, rhi)));
    }
    MulAddScalar(dst + i, src + i, bytes - i, t);
}

// As the SSSE3 kernel, 32 words a round. Packing and unpacking work inside each 128-bit lane,
// so the words come back in their order.
__attribute__((target("avx2"))) void MulAddAvx2(std::uint8_t* dst, const std::uint8_t* src,
                                                std::size_t bytes, const MulAddTables& t) {
    __m256i low[4], high[4];
    for (int p = 0; p < 4; ++p) {
        // The 256-bit shuffle looks up inside each 128-bit lane, so both lanes need their own copy
        // of the 16-entry table.
        low[p] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(t.low[p].data())));
        high[p] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(t.high[p].data())));
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32));
        // After the pack the words stand as 0-7, 16-23 in the low lane and 8-15, 24-31 in the high
        // one. The low unpack then yields words 0-15 and the high unpack 16-31, so no permute is
        // needed.
        const __m256i lo =
            _mm256_packus_epi16(_mm256_and_si256(a, lowBytes), _mm256_and_si256(b, lowBytes));
        const __m256i hi = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
        const __m256i n0 = _mm256_and_si256(lo, nibble);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi16(lo, 4), nibble);
        const __m256i n2 = _mm256_and_si256(hi, nibble);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi16(hi, 4), nibble);
        const __m256i rlo = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(low[0], n0), _mm256_shuffle_epi8(low[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(low[2], n2), _mm256_shuffle_epi8(low[3], n3)));
        const __m256i rhi = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(high[0], n0), _mm256_shuffle_epi8(high[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(high[2], n2), _mm256_shuffle_epi8(high[3], n3)));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(
            out, _mm256_xor_si256(_mm256_loadu_si256(out), _mm256_unpacklo_epi8(rlo, rhi)));
        _mm256_storeu_si256(
            out + 1, _mm256_xor_si256(_mm256_loadu_si256(out + 1), _mm256_unpackhi_epi8(rlo, rhi)));
    }
    // Up to 63 bytes are left. Of 100 bytes, 64 are done here, 32 by the SSSE3 round and 4 by the
    // scalar loop. A CPU with AVX2 also has SSSE3.
    MulAddSsse3(dst + i, src + i, bytes - i, t);
}

}  // namespace

bool MulAddKernelSupported(MulAddKernel kernel) {
    switch (kernel) {
        case MulAddKernel::Scalar:
            return true;
        case MulAddKernel::Ssse3:
            return __builtin_cpu_supports("ssse3");
        case MulAddKernel::Avx2:
            return __builtin_cpu_supports("avx2");
    }
    return false;
}

MulAddKernel BestMulAddKernel() {
    // Widest first, as a CPU with AVX2 would pass the SSSE3 test too. The static makes the choice
    // once, even when several threads ask at the same time.
    static const MulAddKernel best = MulAddKernelSupported(MulAddKernel::Avx2) ? MulAddKernel::Avx2
                                     : MulAddKernelSupported(MulAddKernel::Ssse3)
                                         ? MulAddKernel::Ssse3
                                         : MulAddKernel::Scalar;
    return best;
}

const char* MulAddKernelName(MulAddKernel kernel) {
    switch (kernel) {
        case MulAddKernel::Scalar:
            return "scalar";
        case MulAddKernel::Ssse3:
            return "ssse3";
        case MulAddKernel::Avx2:
            return "avx2";
    }
    return "?";
}

// The named kernel is not checked against the CPU, and running one it lacks is an illegal
// instruction; ask MulAddKernelSupported first.
void MulAdd(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
            const MulAddTables& tables, MulAddKernel kernel) {
    switch (kernel) {
        case MulAddKernel::Avx2:
            MulAddAvx2(dst, src, bytes, tables);
            return;
        case MulAddKernel::Ssse3:
            MulAddSsse3(dst, src, bytes, tables);
            return;
        case MulAddKernel::Scalar:
            MulAddScalar(dst, src, bytes, tables);
            return;
    }
}

void MulAdd(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
            const MulAddTables& tables) {
    MulAdd(dst, src, bytes, tables, BestMulAddKernel());
}

}  // namespace zelto::recovery
