#include "platform/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <new>

namespace zelto {

namespace {

constexpr std::uint8_t kZeros[4096] = {};

void Check(int ok) {
    if (ok != 1) {
        throw std::bad_alloc();
    }
}

}  // namespace

Md5::Md5() : m_context(EVP_MD_CTX_new()) {
    if (m_context == nullptr) {
        throw std::bad_alloc();
    }
    Check(EVP_DigestInit_ex(m_context, EVP_md5(), nullptr));
}

Md5::~Md5() {
    EVP_MD_CTX_free(m_context);
}

void Md5::Update(const void* bytes, std::size_t count) {
    Check(EVP_DigestUpdate(m_context, bytes, count));
}

Md5Digest Md5::PeekPadded(std::uint64_t zeros) const {
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    if (copy == nullptr || EVP_MD_CTX_copy_ex(copy, m_context) != 1) {
        EVP_MD_CTX_free(copy);
        throw std::bad_alloc();
    }
    while (zeros != 0) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros, sizeof kZeros));
        EVP_DigestUpdate(copy, kZeros, step);
        zeros -= step;
    }
    Md5Digest digest;
    unsigned int length = 0;
    const int ok = EVP_DigestFinal_ex(copy, digest.data(), &length);
    EVP_MD_CTX_free(copy);
    Check(ok);
    return digest;
}

Md5Digest Md5::Peek() const {
    return PeekPadded(0);
}

Md5Digest Md5Of(const void* bytes, std::size_t count) {
    Md5 hash;
    hash.Update(bytes, count);
    return hash.Peek();
}

}  // namespace zelto
