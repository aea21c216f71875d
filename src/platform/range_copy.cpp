#include "platform/range_copy.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/file.h"

namespace zelto {

namespace {

std::atomic<CopyMethod> g_cheapest{CopyMethod::Clone};

// The errors by which a file system or kernel says "not this way": the next method is tried.
bool Unsupported(int error) {
    switch (error) {
        case EXDEV:       // two file systems (or a kernel that wants one)
        case ENOSYS:      // an older kernel
        case EOPNOTSUPP:  // the file system cannot (ENOTSUP is the same value)
        case ENOTTY:      // no such ioctl here
        case EINVAL:      // offsets, lengths or file kinds the method does not take
        case EPERM:       // an append-only or immutable file, or a file system that says no
        case ETXTBSY:
        case EBADF:  // an input opened in a way the method refuses
            return true;
        default:
            return false;
    }
}

}  // namespace

void LimitCopyMethods(CopyMethod cheapest) {
    g_cheapest.store(cheapest);
}

RangeCopier::RangeCopier() {
    Reset();
}

void RangeCopier::Reset() {
    m_cheapest = g_cheapest.load();
    m_blockSize = 0;
    m_inSize = -1;
}

std::size_t ReadAt(CFile& file, std::int64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(file.Descriptor(), bytes + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CFileException(file.Path(), CFileException::Operation::Read, errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void WriteAt(CFile& file, std::int64_t offset, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t put = ::pwrite(file.Descriptor(), bytes, count, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CFileException(file.Path(), CFileException::Operation::Write, errno);
        }
        bytes += put;
        offset += put;
        count -= static_cast<std::size_t>(put);
    }
}

std::size_t RangeCopier::Clone(CFile& in, std::int64_t inOffset, CFile& out, std::int64_t outOffset,
                               std::size_t count) {
    if (m_blockSize == 0) {
        struct statvfs fs;
        m_blockSize = ::fstatvfs(out.Descriptor(), &fs) == 0 && fs.f_bsize > 0
                          ? static_cast<std::int64_t>(fs.f_bsize)
                          : -1;
    }
    struct stat st;
    if (m_blockSize < 0 || ::fstat(in.Descriptor(), &st) != 0) {
        return 0;
    }
    m_inSize = st.st_size;
    // Whole blocks, or a last block that ends where the input ends.
    auto length = static_cast<std::int64_t>(count);
    if (inOffset >= m_inSize) {
        return 0;
    }
    if (inOffset + length > m_inSize) {
        length = m_inSize - inOffset;
    }
    const bool aligned = inOffset % m_blockSize == 0 && outOffset % m_blockSize == 0 &&
                         (length % m_blockSize == 0 || inOffset + length == m_inSize);
    if (!aligned) {
        return 0;
    }
    file_clone_range range{};
    range.src_fd = in.Descriptor();
    range.src_offset = static_cast<std::uint64_t>(inOffset);
    range.src_length = static_cast<std::uint64_t>(length);
    range.dest_offset = static_cast<std::uint64_t>(outOffset);
    int result;
    do {
        result = ::ioctl(out.Descriptor(), FICLONERANGE, &range);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (!Unsupported(errno)) {
            throw CFileException(out.Path(), CFileException::Operation::Write, errno);
        }
        m_cheapest = CopyMethod::Kernel;
        return 0;
    }
    return static_cast<std::size_t>(length);
}

std::size_t RangeCopier::CloneAt(CFile& in, std::int64_t inOffset, CFile& out,
                                 std::int64_t outOffset, std::size_t count) {
    if (count == 0 || m_cheapest != CopyMethod::Clone) {
        return 0;
    }
    const std::size_t done = Clone(in, inOffset, out, outOffset, count);
    if (done > 0) {
        m_last = CopyMethod::Clone;
    }
    return done;
}

std::size_t RangeCopier::Copy(CFile& in, std::int64_t inOffset, CFile& out, std::int64_t outOffset,
                              std::size_t count, char* buffer, Bytes bytes) {
    if (count == 0) {
        return 0;
    }
    if (m_cheapest == CopyMethod::Clone && bytes != Bytes::AsWritten) {
        if (std::size_t done = Clone(in, inOffset, out, outOffset, count); done > 0) {
            m_last = CopyMethod::Clone;
            if (bytes == Bytes::OfTheInput) {
                return ReadAt(in, inOffset, buffer, done);
            }
            return done;
        }
    }
    if (m_cheapest != CopyMethod::ReadWrite && bytes == Bytes::NotNeeded) {
        auto from = static_cast<loff_t>(inOffset);
        auto to = static_cast<loff_t>(outOffset);
        std::size_t done = 0;
        while (done < count) {
            ssize_t put =
                ::copy_file_range(in.Descriptor(), &from, out.Descriptor(), &to, count - done, 0);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (done == 0 && Unsupported(errno)) {
                    m_cheapest = CopyMethod::ReadWrite;
                    break;
                }
                // The call does not say which file failed: a full disk or a size limit is the
                // output's, anything else is taken as the input's read error.
                const int error = errno;
                const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
                throw CFileException(
                    full ? out.Path() : in.Path(),
                    full ? CFileException::Operation::Write : CFileException::Operation::Read,
                    error);
            }
            if (put == 0) {
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        if (done > 0) {
            m_last = CopyMethod::Kernel;
            return done;
        }
        // Nothing from the kernel: the end of the input, or a file it copies nothing from (a
        // /proc file says its size is 0). A read tells which.
    }
    m_last = CopyMethod::ReadWrite;
    std::size_t got = ReadAt(in, inOffset, buffer, count);
    if (got > 0 && m_cheapest != CopyMethod::ReadWrite && bytes == Bytes::NotNeeded) {
        m_cheapest = CopyMethod::ReadWrite;
    }
    WriteAt(out, outOffset, buffer, got);
    return got;
}

}  // namespace zelto
