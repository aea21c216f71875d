// The PAR2 2.0 packets Zelto writes and reads: every packet is a 64-byte header (magic, length,
// MD5 of the rest, recovery set id, type) and a body whose length is a multiple of 4; numbers are
// little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/md5.h"

namespace zelto::recovery {

using PacketType = std::array<char, 16>;

inline constexpr std::array<char, 8> kPacketMagic = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
inline constexpr std::size_t kPacketHeaderSize = 64;

inline constexpr PacketType kMainPacket = {'P', 'A', 'R', ' ', '2',  '.',  '0',  '\0',
                                           'M', 'a', 'i', 'n', '\0', '\0', '\0', '\0'};
inline constexpr PacketType kFileDescriptionPacket = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                                      'F', 'i', 'l', 'e', 'D', 'e', 's', 'c'};
inline constexpr PacketType kSliceChecksumPacket = {'P', 'A', 'R', ' ', '2',  '.',  '0',  '\0',
                                                    'I', 'F', 'S', 'C', '\0', '\0', '\0', '\0'};
inline constexpr PacketType kRecoverySlicePacket = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                                    'R', 'e', 'c', 'v', 'S', 'l', 'i', 'c'};
inline constexpr PacketType kCreatorPacket = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                              'C', 'r', 'e', 'a', 't', 'o', 'r', '\0'};
inline constexpr PacketType kUnicodeNamePacket = {'P', 'A', 'R', ' ', '2', '.', '0', '\0',
                                                  'U', 'n', 'i', 'F', 'i', 'l', 'e', 'N'};

// More input slices than this the format's readers do not take.
inline constexpr std::uint64_t kMaxInputSlices = 32768;
// Recovery exponents run from 0 to 65534.
inline constexpr std::uint32_t kMaxRecoverySlices = 65535;

struct SliceChecksum {
    Md5Digest md5{};
    std::uint32_t crc32 = 0;
    bool operator==(const SliceChecksum&) const = default;
};

// One input file of a recovery set.
struct InputFileEntry {
    Md5Digest id{};
    Md5Digest md5{};          // of the whole file
    Md5Digest md5First16k{};  // of its first 16384 bytes
    std::uint64_t length = 0;
    std::string name;                   // as the file description packet holds it (UTF-8 from us)
    std::vector<SliceChecksum> slices;  // each slice padded with zeros to the slice size
};

// The critical part of a recovery set: slice size and the input files, in the main packet's
// order (which fixes each input slice's place in the code).
struct RecoverySetDescription {
    Md5Digest setId{};
    std::uint64_t sliceSize = 0;
    std::vector<InputFileEntry> files;
};

std::uint64_t SliceCount(std::uint64_t length, std::uint64_t sliceSize);

// A file's id: MD5 of its first 16k's MD5, its length and its name.
Md5Digest FileId(const Md5Digest& md5First16k, std::uint64_t length, std::string_view name);
// PAR2 orders files by id read as a 128-bit little-endian number.
bool FileIdLess(const Md5Digest& a, const Md5Digest& b);

// The body of the main packet (its MD5 is the set id) for files already sorted by id.
std::string MainPacketBody(std::uint64_t sliceSize, const std::vector<InputFileEntry>& files);

// A whole packet of `type` with `body` (padded with zeros to a multiple of 4).
std::string Packet(const Md5Digest& setId, const PacketType& type, std::string body);
// The header of a packet whose body is already hashed into `bodyHash` (set id and type are
// added in front by the caller's hash: see RecoveryPacketHash).
std::string PacketHeader(std::uint64_t length, const Md5Digest& packetHash, const Md5Digest& setId,
                         const PacketType& type);

// The critical packets of a set, in the order Zelto writes them: main, then for each file its
// description, a Unicode name when the name is not ASCII, and its slice checksums, then the
// creator.
std::string CriticalPackets(const RecoverySetDescription& set, std::string_view creator);

// UTF-8 to UTF-16LE and back; nullopt-like empty result with `ok` false for bad input.
std::string Utf8ToUtf16Le(std::string_view utf8, bool* ok);
std::string Utf16LeToUtf8(std::string_view utf16, bool* ok);

void PutLe64(std::string& out, std::uint64_t value);
void PutLe32(std::string& out, std::uint32_t value);
std::uint64_t GetLe64(const std::uint8_t* bytes);
std::uint32_t GetLe32(const std::uint8_t* bytes);

}  // namespace zelto::recovery
