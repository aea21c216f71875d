// SHA-256 through OpenSSL's libcrypto, which uses the CPU's SHA instructions where it has them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct SHA256state_st;

namespace zelto {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* bytes, std::size_t count);
    // The digest of everything added since the start (or the last Final); starts afresh.
    Sha256Digest Final();

  private:
    SHA256state_st* m_state;
};

// 64 lower-case hex digits.
std::string ToHex(const Sha256Digest& digest);
// The digest written as 64 hex digits of either case, or nullopt.
std::optional<Sha256Digest> DigestFromHex(std::string_view hex);

}  // namespace zelto
