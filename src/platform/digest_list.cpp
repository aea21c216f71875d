#include "platform/digest_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace zelto {

namespace {

constexpr std::int64_t kDigestSize = sizeof(Sha256Digest);

}  // namespace

DigestList::DigestList(std::string folder) : m_folder(std::move(folder)) {}

DigestList::~DigestList() {
    Clear();
}

void DigestList::Clear() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_noFile = false;
    m_inFile = 0;
    m_held.clear();
    m_held.shrink_to_fit();
}

void DigestList::Append(const Sha256Digest& digest) {
    if (m_held.size() >= kBatch && !m_noFile && !Spill()) {
        m_noFile = true;
    }
    if (m_held.capacity() == 0) {
        m_held.reserve(kBatch);
    }
    m_held.push_back(digest);
}

bool DigestList::Spill() {
    if (m_fd < 0) {
        const std::string folder = m_folder.empty() ? "." : m_folder;
        do {
            m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            return false;
        }
    }
    const auto* bytes = reinterpret_cast<const char*>(m_held.data());
    const auto total = static_cast<std::int64_t>(m_held.size()) * kDigestSize;
    for (std::int64_t done = 0; done < total;) {
        const ssize_t wrote = ::pwrite(m_fd, bytes + done, static_cast<std::size_t>(total - done),
                                       m_inFile * kDigestSize + done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            // A full disk or a file size limit: the batch stays in memory, and so do the rest.
            return false;
        }
        done += wrote;
    }
    m_inFile += static_cast<std::int64_t>(m_held.size());
    m_held.clear();
    return true;
}

bool DigestList::ForEach(const std::function<void(const Sha256Digest&)>& visit) const {
    std::vector<Sha256Digest> batch(m_inFile > 0 ? kBatch : 0);
    for (std::int64_t at = 0; at < m_inFile;) {
        const std::int64_t count = std::min<std::int64_t>(kBatch, m_inFile - at);
        auto* bytes = reinterpret_cast<char*>(batch.data());
        for (std::int64_t done = 0; done < count * kDigestSize;) {
            const ssize_t got =
                ::pread(m_fd, bytes + done, static_cast<std::size_t>(count * kDigestSize - done),
                        at * kDigestSize + done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            done += got;
        }
        for (std::int64_t k = 0; k < count; ++k) {
            visit(batch[static_cast<std::size_t>(k)]);
        }
        at += count;
    }
    for (const Sha256Digest& digest : m_held) {
        visit(digest);
    }
    return true;
}

}  // namespace zelto
