#include "platform/sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <new>
#include <stdexcept>

#include "platform/numbers.h"

namespace zelto {

namespace {

void Check(int result) {
    // SHA-256 in libcrypto fails only when it cannot get memory or the library is broken.
    if (result != 1) {
        throw std::runtime_error("SHA-256 (OpenSSL) failed");
    }
}

// The one SHA-256 implementation, fetched once. The library's configuration file is not read:
// nothing in it is needed for a digest, and reading it costs memory on every run.
const EVP_MD* Algorithm() {
    static const EVP_MD* const algorithm = [] {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        if (!fetched) {
            throw std::runtime_error("SHA-256 (OpenSSL) is not available");
        }
        return fetched;
    }();
    return algorithm;
}

}  // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    if (!m_context) {
        throw std::bad_alloc();
    }
    Check(EVP_DigestInit_ex(m_context, Algorithm(), nullptr));
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_context);
}

void Sha256::Update(const void* bytes, std::size_t count) {
    Check(EVP_DigestUpdate(m_context, bytes, count));
}

Sha256Digest Sha256::Final() {
    Sha256Digest digest;
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(m_context, digest.data(), &length));
    Check(EVP_DigestInit_ex(m_context, Algorithm(), nullptr));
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
