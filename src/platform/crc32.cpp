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
    if (zeros <= sizeof kZeros) {
        return Crc32(crc, kZeros, static_cast<std::size_t>(zeros));
    }
    // Longer runs by their binary digits, each run's CRC combined in (zlib does that in log
    // time): a PAR2 set's word on its slice size costs no more than its bits.
    std::uint32_t run = Crc32(0, kZeros, 1);  // the CRC of 2^bit zero bytes
    for (std::uint64_t length = 1; zeros != 0; length <<= 1, zeros >>= 1) {
        if ((zeros & 1) != 0) {
            crc =
                static_cast<std::uint32_t>(::crc32_combine(crc, run, static_cast<z_off_t>(length)));
        }
        if (zeros > 1) {
            run =
                static_cast<std::uint32_t>(::crc32_combine(run, run, static_cast<z_off_t>(length)));
        }
    }
    return crc;
}

}  // namespace zelto
