#include "platform/md5.h"

// The digest functions themselves rather than EVP, as for SHA-256: an EVP digest sets up
// libcrypto's provider machinery, which keeps about 1.4 MiB of the library resident, more than
// the recovery files' read buffers. OpenSSL 3 marks them deprecated but keeps them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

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

Md5::Md5() : m_context(new MD5_CTX) {
    Check(MD5_Init(m_context));
}

Md5::~Md5() {
    delete m_context;
}

void Md5::Update(const void* bytes, std::size_t count) {
    Check(MD5_Update(m_context, bytes, count));
}

Md5Digest Md5::PeekPadded(std::uint64_t zeros) const {
    MD5_CTX copy = *m_context;
    while (zeros != 0) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros, sizeof kZeros));
        Check(MD5_Update(&copy, kZeros, step));
        zeros -= step;
    }
    Md5Digest digest;
    Check(MD5_Final(digest.data(), &copy));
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
