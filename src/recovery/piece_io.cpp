#include "recovery/piece_io.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zelto::recovery {

std::size_t ReadAt(CFile& file, void* buffer, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(file.Descriptor(), static_cast<char*>(buffer) + done,
                                    count - done, static_cast<off_t>(offset + done));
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

void WriteAt(CFile& file, const void* buffer, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(file.Descriptor(), static_cast<const char*>(buffer) + done,
                                     count - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CFileException(file.Path(), CFileException::Operation::Write, errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

std::uint64_t OpenFileSize(CFile& file) {
    struct stat status;
    if (::fstat(file.Descriptor(), &status) != 0) {
        throw CFileException(file.Path(), CFileException::Operation::Read, errno);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zelto::recovery
