/*
 * Tells from a file's first bytes, then from its name, whether an archiver split it in its own
 * way. ForeignVolumeOf reads up to 64 bytes and passes them to VolumeFromSignature, whose finding
 * wins; only when that is None do the looser tests on the caller's flag and the neighbouring .z01
 * file run. A file that cannot be read leaves the head empty, so the name alone decides.
 */
#include "set/foreign_volume.h"

#include <cstdint>
#include <optional>

#include "platform/file.h"
#include "platform/path_parts.h"

namespace zelto {

namespace {

// The lengths are given because these markers hold a NUL byte, where a plain literal would end.
// The seventh byte, 00 or 01, keeps either from matching the other's files.
constexpr std::string_view kRar4 = std::string_view("Rar!\x1A\x07\x00", 7);
constexpr std::string_view kRar5 = std::string_view("Rar!\x1A\x07\x01\x00", 8);
constexpr std::string_view kZipSpanning = "PK\x07\x08";

// RAR 5's variable-length number at `at`, moved past it.
std::optional<std::uint64_t> ReadVint(std::string_view bytes, std::size_t& at) {
    // Seven bits a byte, lowest first, the top bit set while more follow: 0x81 0x01 gives 1 + (1
    // << 7) = 129. Bytes that run out before the last one give nullopt.
    std::uint64_t value = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

bool IsRar(std::string_view head) {
    return head.starts_with(kRar4) || head.starts_with(kRar5);
}

}  // namespace

ForeignVolume VolumeFromSignature(std::string_view head) {
    if (head.starts_with(kZipSpanning)) {
        return ForeignVolume::SplitZip;
    }
    if (head.starts_with(kRar4)) {
        // The main header follows the marker: CRC (2), type 0x73 (1), flags (2, little-endian),
        // 0x0001 marking a volume.
        if (head.size() >= 12 && static_cast<unsigned char>(head[9]) == 0x73 &&
            (static_cast<unsigned char>(head[10]) & 0x01) != 0) {
            return ForeignVolume::Rar;
        }
        return ForeignVolume::None;
    }
    if (head.starts_with(kRar5)) {
        // CRC32 (4), header size, type 1 (main archive header), header flags, the extra area's
        // and the data's sizes when the flags say so, then the archive flags, 0x0001 a volume.
        std::size_t at = kRar5.size() + 4;
        std::optional<std::uint64_t> size = ReadVint(head, at);
        std::optional<std::uint64_t> type = ReadVint(head, at);
        std::optional<std::uint64_t> flags = ReadVint(head, at);
        if (!size || type != 1u || !flags) {
            return ForeignVolume::None;
        }
        // Read only to move `at` on: left unread, a size that is present would be taken for the
        // archive flags.
        if ((*flags & 0x01) != 0 && !ReadVint(head, at)) {
            return ForeignVolume::None;
        }
        if ((*flags & 0x02) != 0 && !ReadVint(head, at)) {
            return ForeignVolume::None;
        }
        std::optional<std::uint64_t> archiveFlags = ReadVint(head, at);
        if (archiveFlags && (*archiveFlags & 0x01) != 0) {
            return ForeignVolume::Rar;
        }
    }
    return ForeignVolume::None;
}

ForeignVolume ForeignVolumeOf(const std::string& path, bool namedLikeAPiece) {
    std::string head;
    CFile file;
    if (file.Open(path, CFile::modeRead)) {
        head.resize(64);
        try {
            head.resize(file.Read(head.data(), head.size()));
        } catch (const CFileException&) {
            head.clear();  // the join's own read reports it
        }
    }
    const ForeignVolume bySignature = VolumeFromSignature(head);
    if (bySignature != ForeignVolume::None) {
        return bySignature;
    }
    // A whole RAR reaches this point as None. Under a piece's name it may be the start of a plain
    // split, so it passes.
    if (IsRar(head) && !namedLikeAPiece) {
        return ForeignVolume::Rar;
    }
    const PathParts parts = SplitPath(path);
    if (parts.extension == ".zip" || parts.extension == ".ZIP") {
        const std::string z01 =
            parts.directory + parts.name + (parts.extension == ".zip" ? ".z01" : ".Z01");
        if (IsRegularFile(z01)) {
            return ForeignVolume::SplitZip;
        }
    }
    return ForeignVolume::None;
}

}  // namespace zelto
