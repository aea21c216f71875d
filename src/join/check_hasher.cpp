/*
 * Passes each block of bytes to the digests that Want switched on, and at Finish stores their raw
 * bytes for Result to hand out; a kind wanted after the first Update misses the bytes already
 * passed.
 */
#include "join/check_hasher.h"

#include <cstdint>
#include <optional>

#include "platform/crc32.h"
#include "platform/md5.h"
#include "platform/sha256.h"

namespace zelto {

struct CheckHasher::State {
    std::optional<std::uint32_t> crc;
    std::optional<Md5> md5;
    std::optional<Sha256> sha256;
    // Finish writes fixed slots and Result indexes by the enum's value, so Crc32, Md5 and Sha256
    // must stay 0, 1 and 2.
    std::string results[3];  // by CheckKind
};

CheckHasher::CheckHasher() : m_state(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
CheckHasher::~CheckHasher() = default;

void CheckHasher::Want(CheckKind kind) {
    switch (kind) {
        case CheckKind::Crc32:
            // Asking again for a kind keeps its running value.
            if (!m_state->crc) {
                m_state->crc = 0;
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
    // Tests whether each optional is set, so a CRC of 0 still counts as wanted.
    return m_state->crc || m_state->md5 || m_state->sha256;
}

void CheckHasher::Update(const void* bytes, std::size_t count) {
    if (m_state->crc) {
        *m_state->crc = Crc32(*m_state->crc, bytes, count);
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
        const std::uint32_t value = *m_state->crc;
        // High byte first: 0x12345678 becomes 12 34 56 78, and a zero byte still counts towards
        // the four.
        m_state->results[0] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        m_state->crc = 0;
    }
    if (m_state->md5) {
        const Md5Digest digest = m_state->md5->Peek();
        m_state->results[1] = std::string(digest.begin(), digest.end());
        m_state->md5.emplace();
    }
    if (m_state->sha256) {
        const Sha256Digest digest = m_state->sha256->Final();
        m_state->results[2] = std::string(digest.begin(), digest.end());
    }
}

// The reference is to a stored string that the next Finish overwrites; copy it to keep it.
const std::string& CheckHasher::Result(CheckKind kind) const {
    return m_state->results[static_cast<std::size_t>(kind)];
}

}  // namespace zelto
