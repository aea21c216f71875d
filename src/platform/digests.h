// The digests other tools and Zelto name files by, taken together from one pass over the bytes:
// CRC-32 (.sfv, .CRC), MD5 (.md5, MD5SUMS) and SHA-256 (.sha256, SHA256SUMS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/md5.h"
#include "platform/sha256.h"

namespace zelto {

enum class DigestKind { Crc32, Md5, Sha256 };

// The digest's bytes (4 for CRC-32, big-endian as the files write it; 16; 32).
std::size_t DigestSize(DigestKind kind);

// A set of kinds.
class DigestKinds {
  public:
    constexpr DigestKinds() = default;
    static constexpr DigestKinds Of(DigestKind kind) {
        DigestKinds kinds;
        kinds.Add(kind);
        return kinds;
    }
    constexpr void Add(DigestKind kind) { m_bits |= 1u << static_cast<unsigned>(kind); }
    constexpr bool Has(DigestKind kind) const {
        return (m_bits & (1u << static_cast<unsigned>(kind))) != 0;
    }
    constexpr bool Empty() const { return m_bits == 0; }

  private:
    unsigned m_bits = 0;
};

// The digests of one stream; those of kinds not asked for are left as they are.
struct Digests {
    std::uint32_t crc32 = 0;
    Md5Digest md5{};
    Sha256Digest sha256{};

    // The digest of `kind` in the bytes the check files give.
    std::string Bytes(DigestKind kind) const;
};

class StreamDigests {
  public:
    explicit StreamDigests(DigestKinds kinds = {});
    StreamDigests(const StreamDigests&) = delete;
    StreamDigests& operator=(const StreamDigests&) = delete;

    DigestKinds Kinds() const { return m_kinds; }
    void Update(const void* bytes, std::size_t count);
    // The digests of everything added since the start (or the last Final); starts afresh.
    Digests Final();

  private:
    DigestKinds m_kinds;
    std::uint32_t m_crc = 0;
    std::optional<Md5> m_md5;
    std::optional<Sha256> m_sha256;
};

}  // namespace zelto
