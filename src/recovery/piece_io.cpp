/*
 * Reads the size of an open file through its descriptor; a failed fstat becomes a CFileException
 * carrying errno.
 */
#include "recovery/piece_io.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zelto::recovery {

std::uint64_t OpenFileSize(CFile& file) {
    struct stat status;
    if (::fstat(file.Descriptor(), &status) != 0) {
        throw CFileException(file.Path(), CFileException::Operation::Read, errno);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace zelto::recovery
