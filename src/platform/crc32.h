// CRC-32 through zlib: PAR2 checks slices with it, and other tools' .sfv and .CRC files name
// pieces by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelto {

// CRC-32 (zlib's, as PAR2 uses) of `count` bytes continuing `crc`, and of `zeros` zero bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count);
std::uint32_t Crc32Zeros(std::uint32_t crc, std::uint64_t zeros);

}  // namespace zelto
