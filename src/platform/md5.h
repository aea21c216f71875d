// MD5 through OpenSSL's libcrypto: PAR2 names files and checks slices with it, and other
// tools' .md5 files and MD5SUMS name pieces by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct MD5state_st;

namespace zelto {

using Md5Digest = std::array<std::uint8_t, 16>;

class Md5 {
  public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    Md5(Md5&& other) noexcept : m_context(other.m_context) { other.m_context = nullptr; }

    void Update(const void* bytes, std::size_t count);
    // The digest of everything added so far; the hash can go on being updated.
    Md5Digest Peek() const;
    // The digest of everything added so far followed by `zeros` zero bytes (a slice padded to
    // its full size); the hash goes on without them.
    Md5Digest PeekPadded(std::uint64_t zeros) const;

  private:
    MD5state_st* m_context;
};

Md5Digest Md5Of(const void* bytes, std::size_t count);

}  // namespace zelto
