/*
 * Passes the recovery code's reads and writes on to the platform's own, turning unsigned offsets
 * into signed ones, and takes a file's size from its open descriptor.
 */
#include "recovery/piece_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/range_copy.h"

namespace zelto::recovery {

std::size_t ReadAt(CFile& file, void* buffer, std::size_t count, std::uint64_t offset) {
    // Offsets must stay below 2^63, or the cast turns them negative.
    return zelto::ReadAt(file, static_cast<std::int64_t>(offset), buffer, count);
}

void WriteAt(CFile& file, const void* buffer, std::size_t count, std::uint64_t offset) {
    zelto::WriteAt(file, static_cast<std::int64_t>(offset), buffer, count);
}

std::uint64_t OpenFileSize(CFile& file) {
    struct stat status;
    // Asks the descriptor, not the path, so the size is that of the opened file even if the path
    // now names another.
    if (::fstat(file.Descriptor(), &status) != 0) {
        throw CFileException(file.Path(), CFileException::Operation::Read, errno);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zelto::recovery
