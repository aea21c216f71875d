// What the recovery code needs of an open file besides reading and writing it at given offsets
// (platform/range_copy: ReadAt, WriteAt).
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace zelto::recovery {

// The size of an open file.
std::uint64_t OpenFileSize(CFile& file);

}  // namespace zelto::recovery
