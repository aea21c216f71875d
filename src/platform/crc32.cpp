#include "platform/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace zelto {

namespace {

constexpr std::uint8_t kZeros[4096] = {};

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count) {
    const auto* data = static_cast<const Bytef*>(bytes);
    while (count != 0) {
        const uInt step = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, data, step));
        data += step;
        count -= step;
    }
    return crc;
}

std::uint32_t Crc32Zeros(std::uint32_t crc, std::uint64_t zeros) {
    while (zeros != 0) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros, sizeof kZeros));
        crc = Crc32(crc, kZeros, step);
        zeros -= step;
    }
    return crc;
}

}  // namespace zelto
