// Reading parts of the pieces and writing the recovery files at given offsets, through the
// platform's files (regular files only, never through a link for writing).
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace zelto::recovery {

// Reads up to `count` bytes at `offset`; fewer only at the end of the file. Throws
// CFileException.
std::size_t ReadAt(CFile& file, void* buffer, std::size_t count, std::uint64_t offset);
// Writes all `count` bytes at `offset`. Throws CFileException.
void WriteAt(CFile& file, const void* buffer, std::size_t count, std::uint64_t offset);
// The size of an open file.
std::uint64_t OpenFileSize(CFile& file);

}  // namespace zelto::recovery
