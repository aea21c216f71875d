/*
 * Collects digests in a memory buffer and moves each full batch to a scratch file, so that the
 * file holds the oldest digests and the buffer the newest. ForEach depends on that split: it reads
 * the file first, then the buffer. Once a spill fails, the buffer grows for the rest of the run,
 * until Clear.
 */
#include "platform/digest_list.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/range_copy.h"

namespace zelto {

namespace {

constexpr std::size_t kDigestSize = sizeof(Sha256Digest);

// Where digest number `index` stands in the file.
std::int64_t OffsetOf(std::int64_t index) {
    return index * static_cast<std::int64_t>(kDigestSize);
}

}  // namespace

DigestList::DigestList(std::string folder) : m_folder(std::move(folder)) {}

DigestList::~DigestList() {
    Clear();
}

void DigestList::Clear() {
    try {
        m_file.Close();
    } catch (const CFileException&) {
        // An unnamed scratch file: nothing of it is kept, whatever close says.
    }
    m_noFile = false;
    m_inFile = 0;
    m_held.clear();
    m_held.shrink_to_fit();
}

void DigestList::Append(const Sha256Digest& digest) {
    // The spill comes before the push, so a full batch stays in memory until one more digest
    // arrives: after 20000 appends, 16384 are in the file and 3616 here.
    if (m_held.size() >= kBatch && !m_noFile && !Spill()) {
        m_noFile = true;
    }
    if (m_held.capacity() == 0) {
        m_held.reserve(kBatch);
    }
    m_held.push_back(digest);
}

bool DigestList::Spill() {
    if (!m_file.IsOpen()) {
        const std::string folder = m_folder.empty() ? "." : m_folder;
        int fd;
        do {
            fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            return false;
        }
        m_file.Adopt(fd, folder);
    }
    try {
        WriteAt(m_file, OffsetOf(m_inFile), m_held.data(), m_held.size() * kDigestSize);
    } catch (const CFileException&) {
        // A full disk or a file size limit: the batch stays in memory, and so do the rest.
        return false;
    }
    // Counted only after the whole write succeeded; bytes of a failed write lie past m_inFile,
    // where ForEach never reads.
    m_inFile += static_cast<std::int64_t>(m_held.size());
    m_held.clear();
    return true;
}

bool DigestList::ForEach(const std::function<void(const Sha256Digest&)>& visit) const {
    std::vector<Sha256Digest> batch(m_inFile > 0 ? kBatch : 0);
    for (std::int64_t at = 0; at < m_inFile;) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kBatch, m_inFile - at));
        try {
            if (ReadAt(m_file, OffsetOf(at), batch.data(), count * kDigestSize) !=
                count * kDigestSize) {
                return false;
            }
        } catch (const CFileException&) {
            return false;
        }
        // for_each_n takes the visitor by value, so each batch runs a copy: state it must keep has
        // to be captured by reference.
        std::for_each_n(batch.begin(), count, visit);
        at += static_cast<std::int64_t>(count);
    }
    for (const Sha256Digest& digest : m_held) {
        visit(digest);
    }
    return true;
}

}  // namespace zelto
