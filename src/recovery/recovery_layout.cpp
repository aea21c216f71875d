/*
 * Lays out a recovery set from its pieces' names, lengths and head hashes, then builds the packets
 * and files that describe it. LayOutSet comes first, since the ids, slice order and slice size it
 * fixes feed the later steps. SumsOf turns a piece's hash state into sums, which CriticalPacketsOf
 * merges into the entries in id order. The file writers note what they create in
 * MadeRecoveryFiles, which unlinks it unless Keep was called.
 */
#include "recovery/recovery_layout.h"

#include <unistd.h>

#include <algorithm>
#include <numeric>

#include "platform/crc32.h"
#include "platform/file.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_messages.h"
#include "recovery/rs_code.h"
#include "text/catalogue.h"

namespace zelto::recovery {

SetLayout LayOutSet(const std::vector<std::string>& names, const std::vector<PieceHead>& heads) {
    SetLayout layout;
    RecoverySetDescription& set = layout.set;
    const std::size_t pieces = names.size();
    set.files.resize(pieces);
    std::uint64_t longest = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        InputFileEntry& entry = set.files[i];
        entry.name = names[i];
        entry.length = heads[i].length;
        entry.md5First16k = heads[i].md5First16k;
        entry.id = FileId(entry.md5First16k, entry.length, entry.name);
        longest = std::max(longest, entry.length);
    }
    // Rounded up to a multiple of 4, and 4 even when every piece is empty: a longest piece of 10
    // bytes gives 12. No piece is longer than a slice, so each non-empty one needs exactly one.
    set.sliceSize = std::max<std::uint64_t>(4, (longest + 3) / 4 * 4);

    layout.byId.resize(pieces);
    std::iota(layout.byId.begin(), layout.byId.end(), 0);
    std::sort(layout.byId.begin(), layout.byId.end(), [&](std::size_t a, std::size_t b) {
        return FileIdLess(set.files[a].id, set.files[b].id);
    });
    // Empty pieces get no slice, so slice numbers skip them while byId still lists them.
    for (std::size_t i : layout.byId) {
        if (set.files[i].length != 0) {
            layout.slicePiece.push_back(i);
        }
    }
    layout.constants = InputConstantLogs(layout.slicePiece.size());

    // The set id is the MD5 of the main packet's body, so the entries go in by id order; set.files
    // itself stays in piece order.
    std::vector<InputFileEntry> sorted;
    sorted.reserve(pieces);
    for (std::size_t i : layout.byId) {
        sorted.push_back(set.files[i]);
    }
    const std::string main = MainPacketBody(set.sliceSize, sorted);
    set.setId = Md5Of(main.data(), main.size());
    return layout;
}

PieceSums SumsOf(const Md5& whole, std::uint32_t crc, std::uint64_t length,
                 std::uint64_t sliceSize) {
    PieceSums sums;
    sums.md5 = whole.Peek();
    if (length != 0) {
        // Must not wrap: the slice size has to be at least the length. 10 bytes in a 12-byte slice
        // take 2 zeros.
        const std::uint64_t padding = sliceSize - length;
        sums.sliceMd5 = whole.PeekPadded(padding);
        sums.sliceCrc = Crc32Zeros(crc, padding);
    }
    return sums;
}

std::string CriticalPacketsOf(const SetLayout& layout, const std::vector<PieceSums>& sums,
                              const std::string& creator) {
    std::vector<InputFileEntry> sorted;
    sorted.reserve(layout.byId.size());
    for (std::size_t i : layout.byId) {
        InputFileEntry entry = layout.set.files[i];
        // The sums are indexed by piece, not by sorted position.
        entry.md5 = sums[i].md5;
        if (entry.length != 0) {
            entry.slices.push_back(SliceChecksum{sums[i].sliceMd5, sums[i].sliceCrc});
        }
        sorted.push_back(std::move(entry));
    }
    const RecoverySetDescription described{layout.set.setId, layout.set.sliceSize,
                                           std::move(sorted)};
    return CriticalPackets(described, creator);
}

// The caller hashes the slice's bytes next; set id and exponent must match those in the packet's
// head.
void StartRecoverySliceHash(Md5& hash, const Md5Digest& setId, std::uint32_t exponent) {
    hash.Update(setId.data(), setId.size());
    hash.Update(kRecoverySlicePacket.data(), kRecoverySlicePacket.size());
    std::string bytes;
    PutLe32(bytes, exponent);
    hash.Update(bytes.data(), bytes.size());
}

std::string RecoverySliceHead(const SetLayout& layout, std::uint32_t exponent,
                              const Md5Digest& packetHash) {
    // The length counts header, exponent and slice, so the slice's bytes must follow this head
    // directly.
    std::string head = PacketHeader(kRecoverySliceHead + layout.set.sliceSize, packetHash,
                                    layout.set.setId, kRecoverySlicePacket);
    PutLe32(head, exponent);
    return head;
}

MadeRecoveryFiles::~MadeRecoveryFiles() {
    for (const std::string& path : m_paths) {
        ::unlink(path.c_str());
    }
}

void CreateRecoveryFile(const std::string& path, CFile& file, MadeRecoveryFiles& made) {
    if (!file.Open(path, CFile::modeCreate)) {
        throw CFileException(path, CFileException::Operation::Write, errno);
    }
    // Noted only once the open succeeded, so a path that could not be opened is not unlinked.
    made.Add(path);
}

void WriteVolumeFile(const std::string& path, const std::string& head, const std::uint8_t* slice,
                     std::uint64_t sliceSize, const std::string& critical,
                     MadeRecoveryFiles& made) {
    CFile volume;
    CreateRecoveryFile(path, volume, made);
    volume.Write(head.data(), head.size());
    volume.Write(slice, static_cast<std::size_t>(sliceSize));
    volume.Write(critical.data(), critical.size());
    volume.Close();
}

void WriteIndexFile(const std::string& path, const std::string& critical, MadeRecoveryFiles& made) {
    CFile index;
    CreateRecoveryFile(path, index, made);
    index.Write(critical.data(), critical.size());
    index.Close();
}

void ThrowPieceUnreadable(const std::string& path) {
    throw RecoveryError(Failure{.what = Tr(recovery_text::kPieceUnreadable), .path = path});
}

void ThrowPieceChanged(const std::string& path) {
    throw RecoveryError(Failure{.what = Tr(recovery_text::kPieceChanged), .path = path});
}

}  // namespace zelto::recovery
