/*
 * Computes several kinds of digest over one stream of bytes. Update feeds each chunk to the kinds
 * chosen at construction, and Final gathers their results into one Digests, whose Bytes gives a
 * single kind as raw bytes.
 */
#include "platform/digests.h"

#include "platform/crc32.h"

namespace zelto {

std::size_t DigestSize(DigestKind kind) {
    switch (kind) {
        case DigestKind::Crc32:
            return 4;
        case DigestKind::Md5:
            return 16;
        case DigestKind::Sha256:
            return 32;
    }
    return 0;
}

std::string Digests::Bytes(DigestKind kind) const {
    switch (kind) {
        case DigestKind::Crc32:
            // Highest byte first, whatever the machine's byte order: 0x12345678 gives 12 34 56 78.
            return {static_cast<char>(crc32 >> 24), static_cast<char>(crc32 >> 16),
                    static_cast<char>(crc32 >> 8), static_cast<char>(crc32)};
        case DigestKind::Md5:
            return std::string(md5.begin(), md5.end());
        case DigestKind::Sha256:
            return std::string(sha256.begin(), sha256.end());
    }
    return {};
}

StreamDigests::StreamDigests(DigestKinds kinds) : m_kinds(kinds) {
    if (kinds.Has(DigestKind::Md5)) {
        m_md5.emplace();
    }
    if (kinds.Has(DigestKind::Sha256)) {
        m_sha256.emplace();
    }
}

void StreamDigests::Update(const void* bytes, std::size_t count) {
    if (m_kinds.Has(DigestKind::Crc32)) {
        // The running value is carried from chunk to chunk, so how the stream is cut up does not
        // change the result.
        m_crc = Crc32(m_crc, bytes, count);
    }
    if (m_md5) {
        m_md5->Update(bytes, count);
    }
    if (m_sha256) {
        m_sha256->Update(bytes, count);
    }
}

Digests StreamDigests::Final() {
    Digests digests;
    digests.crc32 = m_crc;
    // Zero is the CRC of no bytes, so the next stream starts afresh.
    m_crc = 0;
    if (m_md5) {
        digests.md5 = m_md5->Peek();
        // A new hasher takes over, so that bytes added later do not continue the finished stream.
        m_md5.emplace();
    }
    if (m_sha256) {
        digests.sha256 = m_sha256->Final();
    }
    return digests;
}

}  // namespace zelto
