// What the writers of a set's recovery files share: the set laid out from its pieces' heads
// (ids, the order of the slices, their constants, the set id), the critical packets once every
// piece is hashed, the head of a recovery slice packet, the files themselves, and the errors for
// a piece that cannot be read or is no longer what it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/md5.h"
#include "recovery/par2_packets.h"

namespace zelto {
class CFile;
}

namespace zelto::recovery {

// The part of a file its id is taken from.
inline constexpr std::size_t kFileIdPart = 16384;
// A recovery slice packet's header and exponent, before the slice's bytes.
inline constexpr std::size_t kRecoverySliceHead = kPacketHeaderSize + 4;

// What the id of a piece is made from.
struct PieceHead {
    std::uint64_t length = 0;
    Md5Digest md5First16k{};
};

// What the slice checksums need of a piece, once all its bytes went by.
struct PieceSums {
    Md5Digest md5{};       // of the piece
    Md5Digest sliceMd5{};  // of the piece padded with zeros to the slice size
    std::uint32_t sliceCrc = 0;
};

struct SetLayout {
    RecoverySetDescription set;            // files in the pieces' order; set id and slice size
    std::vector<std::size_t> byId;         // the pieces in the main packet's order
    std::vector<std::size_t> slicePiece;   // the piece of each input slice (empty pieces have none)
    std::vector<std::uint32_t> constants;  // log2 of each input slice's constant
};

SetLayout LayOutSet(const std::vector<std::string>& names, const std::vector<PieceHead>& heads);

// The sums of a piece whose bytes went through `whole` (a piece of `length` bytes).
PieceSums SumsOf(const Md5& whole, std::uint32_t crc, std::uint64_t length,
                 std::uint64_t sliceSize);

// Main, file description, Unicode name, slice checksum and creator packets, as every file of
// the set holds them.
std::string CriticalPacketsOf(const SetLayout& layout, const std::vector<PieceSums>& sums,
                              const std::string& creator);

// The hash of a recovery slice packet starts with these, before the slice's bytes.
void StartRecoverySliceHash(Md5& hash, const Md5Digest& setId, std::uint32_t exponent);
// The header and exponent of the recovery slice packet of `exponent`.
std::string RecoverySliceHead(const SetLayout& layout, std::uint32_t exponent,
                              const Md5Digest& packetHash);

// The recovery files one run has created, removed again unless the run keeps them: a stop or
// an error part way leaves none (the empty volumes a stop left made a later verify say that the
// recovery files cannot be used).
class MadeRecoveryFiles {
  public:
    MadeRecoveryFiles() = default;
    MadeRecoveryFiles(const MadeRecoveryFiles&) = delete;
    MadeRecoveryFiles& operator=(const MadeRecoveryFiles&) = delete;
    ~MadeRecoveryFiles();
    void Add(std::string path) { m_paths.push_back(std::move(path)); }
    // Every file is written: they stay.
    void Keep() { m_paths.clear(); }

  private:
    std::vector<std::string> m_paths;
};

// Creates the recovery file at `path` for writing, noted in `made`; throws CFileException when
// it cannot.
void CreateRecoveryFile(const std::string& path, CFile& file, MadeRecoveryFiles& made);
// A volume written whole: its slice packet's `head`, the slice, the critical packets.
void WriteVolumeFile(const std::string& path, const std::string& head, const std::uint8_t* slice,
                     std::uint64_t sliceSize, const std::string& critical, MadeRecoveryFiles& made);
// The index file: the critical packets alone.
void WriteIndexFile(const std::string& path, const std::string& critical, MadeRecoveryFiles& made);

// A piece that cannot be opened, or whose bytes are no longer those the set was made from.
[[noreturn]] void ThrowPieceUnreadable(const std::string& path);
[[noreturn]] void ThrowPieceChanged(const std::string& path);

}  // namespace zelto::recovery
