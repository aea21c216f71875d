#include "platform/sha256.h"

// The digest functions themselves rather than EVP: an EVP digest first sets up libcrypto's
// provider machinery, which keeps about 1.4 MiB of the library resident for nothing a digest
// needs, more than a whole job's buffers. They run the same code. OpenSSL 3 marks them
// deprecated but keeps them; EVP is the way back should they ever go.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <new>
#include <stdexcept>

#include "platform/numbers.h"

namespace zelto {

namespace {

void Check(int result) {
    // SHA-256 in libcrypto fails only when the library is broken.
    if (result != 1) {
        throw std::runtime_error("SHA-256 (OpenSSL) failed");
    }
}

}  // namespace

Sha256::Sha256() : m_state(new SHA256_CTX) {
    Check(SHA256_Init(m_state));
}

Sha256::~Sha256() {
    delete m_state;
}

void Sha256::Update(const void* bytes, std::size_t count) {
    Check(SHA256_Update(m_state, bytes, count));
}

Sha256Digest Sha256::Final() {
    Sha256Digest digest;
    Check(SHA256_Final(digest.data(), m_state));
    Check(SHA256_Init(m_state));
    return digest;
}

std::string ToHex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::optional<Sha256Digest> DigestFromHex(std::string_view hex) {
    Sha256Digest digest;
    if (hex.size() != digest.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < digest.size(); ++k) {
        int high = HexDigitValue(hex[2 * k]), low = HexDigitValue(hex[2 * k + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[k] = static_cast<unsigned char>(high << 4 | low);
    }
    return digest;
}

}  // namespace zelto
