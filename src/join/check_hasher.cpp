/*
 * Computes up to three digests over one stream of bytes. Want switches a kind on, Update feeds the
 * bytes to each kind that is on, Finish stores the digests and starts them afresh, and Result
 * hands out what the last Finish stored. Want has to come before the first Update, because a kind
 * added later misses the bytes already passed.
 */
#include "join/check_hasher.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "platform/sha256.h"

namespace zelto {

namespace {

// Owns one OpenSSL context and keeps it started between calls, so Update is possible right after
// construction and after Final. Copying is barred because two owners would free the same context.
class Md5 {
  public:
    Md5() : m_context(EVP_MD_CTX_new()) {
        if (!m_context) {
            throw std::bad_alloc();
        }
        Start();
    }
    ~Md5() { EVP_MD_CTX_free(m_context); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(const void* bytes, std::size_t count) {
        Check(EVP_DigestUpdate(m_context, bytes, count));
    }
    std::string Final() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        Check(EVP_DigestFinal_ex(m_context, digest, &size));
        // A finished context takes no more data until it is initialised again.
        Start();
        return std::string(reinterpret_cast<const char*>(digest), size);
    }

  private:
    static void Check(int result) {
        // OpenSSL's digest calls return 1 for success.
        if (result != 1) {
            throw std::runtime_error("MD5 (OpenSSL) failed");
        }
    }
    void Start() { Check(EVP_DigestInit_ex(m_context, EVP_md5(), nullptr)); }

    EVP_MD_CTX* m_context;
};

}  // namespace

struct CheckHasher::State {
    std::optional<uLong> crc;
    std::optional<Md5> md5;
    std::optional<Sha256> sha256;
    // Finish writes fixed indexes and Result casts the kind to one, so the order Crc32, Md5,
    // Sha256 of the enumerators must stay.
    std::string results[3];  // by CheckKind
};

CheckHasher::CheckHasher() : m_state(std::make_unique<State>()) {}
CheckHasher::~CheckHasher() = default;

void CheckHasher::Want(CheckKind kind) {
    switch (kind) {
        case CheckKind::Crc32:
            // Asking again for a kind must not restart a digest that is already running; the same
            // holds for the kinds below.
            if (!m_state->crc) {
                m_state->crc = crc32(0, nullptr, 0);
            }
            break;
        case CheckKind::Md5:
            if (!m_state->md5) {
                m_state->md5.emplace();
            }
            break;
        case CheckKind::Sha256:
            if (!m_state->sha256) {
                m_state->sha256.emplace();
            }
            break;
    }
}

bool CheckHasher::Wants() const {
    return m_state->crc || m_state->md5 || m_state->sha256;
}

void CheckHasher::Update(const void* bytes, std::size_t count) {
    if (m_state->crc) {
        // zlib takes at most a uInt at a time.
        const auto* at = static_cast<const Bytef*>(bytes);
        // With a 32-bit uInt, 5 GiB takes two calls: 4294967295 bytes, then the rest.
        for (std::size_t left = count; left > 0;) {
            const auto step =
                static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
            *m_state->crc = crc32(*m_state->crc, at, step);
            at += step;
            left -= step;
        }
    }
    if (m_state->md5) {
        m_state->md5->Update(bytes, count);
    }
    if (m_state->sha256) {
        m_state->sha256->Update(bytes, count);
    }
}

void CheckHasher::Finish() {
    if (m_state->crc) {
        const auto value = static_cast<std::uint32_t>(*m_state->crc);
        // The highest byte goes first: 0x1A2B3C4D is stored as 1A 2B 3C 4D, the order in which
        // FromHex reads the digits of a check file.
        m_state->results[0] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        m_state->crc = crc32(0, nullptr, 0);
    }
    if (m_state->md5) {
        m_state->results[1] = m_state->md5->Final();
    }
    if (m_state->sha256) {
        const Sha256Digest digest = m_state->sha256->Final();
        m_state->results[2] = std::string(digest.begin(), digest.end());
    }
}

const std::string& CheckHasher::Result(CheckKind kind) const {
    return m_state->results[static_cast<std::size_t>(kind)];
}

}  // namespace zelto
