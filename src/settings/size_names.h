// Piece sizes as people write them: the four presets' labels, the names of today's limits, and
// a number of bytes with the suffixes GNU split reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelto {

// The largest piece size a split takes, 1 TiB: far past any medium a piece travels on, and far
// enough below the 64-bit range that no sum of sizes overflows.
inline constexpr std::int64_t kLargestPieceSize = 1099511627776;

struct SizeName {
    const char* name;
    std::int64_t bytes;
};

// The names of today's limits (docs/decisions/size-names.md says how each was chosen).
inline constexpr SizeName kSizeNames[] = {
    {"fat32", 4294967295},  // FAT's largest file
    {"dvd", 4689887232},    // a single-layer DVD+R less room for its file system
    {"cd", 734003200},      // 700 MiB
    {"mail", 18000000},     // 25 MB of mail once base64 has grown it by 4/3 and its line ends
};

// The bytes `text` names, letter case ignored: a preset label ("1.44MByte"), a limit's name
// ("fat32"), or digits with an optional suffix: K, M, G, T (powers of 1024), KB, MB, GB, TB
// (powers of 1000), KiB, MiB, GiB, TiB (powers of 1024). nullopt for anything else, and for a
// number too large to count (the caller checks the range).
std::optional<std::int64_t> SizeFromText(std::string_view text);

}  // namespace zelto
