#include "restore/stdout_sink.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file.h"

namespace zelto {

namespace {

// The bytes of one piece, somewhere no one else can reach them: a file with no name, made in
// the folder `made` is given.
int MakeSpool(std::string& made) {
    std::vector<std::string> folders;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        folders.emplace_back(tmp);
    }
    folders.emplace_back("/var/tmp");
    folders.emplace_back("/tmp");
    int error = 0;
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            made = folder;
            return fd;
        }
        error = errno;
    }
    throw CFileException(folders.back(), CFileException::Operation::Open, error);
}

}  // namespace

// Into a pipe or a socket, sendfile hands over the spool's own pages, not copies: the reader
// would see them after the spool is cut or overwritten for the next piece (a punched hole
// zeroes the page a piece ends in). The kernel's copy only where it copies at once.
SpoolSink::SpoolSink(int fd) : m_fd(fd), m_spool(MakeSpool(m_spoolFolder)) {
    struct stat st {};
    m_copyInKernel = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

SpoolSink::~SpoolSink() {
    if (m_spool >= 0) {
        ::close(m_spool);
    }
}

void SpoolSink::Append(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::pwrite(m_spool, bytes, count, m_held);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The spool's folder is named: a full $TMPDIR is no fault of standard output.
        if (n <= 0) {
            throw CFileException(m_spoolFolder, CFileException::Operation::Write,
                                 n < 0 ? errno : ENOSPC);
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
        m_held += n;
    }
}

void SpoolSink::Release(std::int64_t count) {
    off_t offset = m_start;
    const off_t end = std::min<std::int64_t>(m_start + count, m_held);
    while (offset < end) {
        // The kernel's copy into a file, else through memory.
        ssize_t n = -1;
        errno = EINVAL;
        if (m_copyInKernel) {
            n = ::sendfile(m_fd, m_spool, &offset, static_cast<std::size_t>(end - offset));
        }
        if (n > 0) {
            m_sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
            char buffer[65536];
            const ssize_t got = ::pread(m_spool, buffer,
                                        std::min<std::size_t>(sizeof buffer, end - offset), offset);
            if (got <= 0) {
                throw CFileException(m_spoolFolder, CFileException::Operation::Read,
                                     got < 0 ? errno : EIO);
            }
            for (ssize_t put = 0; put < got;) {
                const ssize_t w = ::write(m_fd, buffer + put, static_cast<std::size_t>(got - put));
                if (w < 0 && errno == EINTR) {
                    continue;
                }
                if (w <= 0) {
                    throw CFileException("-", CFileException::Operation::Write,
                                         w < 0 ? errno : EIO);
                }
                put += w;
            }
            offset += got;
            m_sent += got;
            continue;
        }
        throw CFileException("-", CFileException::Operation::Write, n < 0 ? errno : EIO);
    }
    // What went out takes no more room: the spool starts over when it is empty, and the bytes
    // sent are let go of meanwhile where the file system can.
    if (end == m_held) {
        m_start = m_held = 0;
        if (::ftruncate(m_spool, 0) != 0) {
            throw CFileException(m_spoolFolder, CFileException::Operation::Write, errno);
        }
    } else {
        ::fallocate(m_spool, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, m_start, end - m_start);
        m_start = end;
    }
}

}  // namespace zelto
