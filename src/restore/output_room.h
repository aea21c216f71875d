// The restore's look at the output's file system before anything is written: the rebuilt file
// must be one it can hold, and fit in the space left (beside the file it replaces, which stays
// until the new one is in place).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui_host.h"

namespace zelto {

// False after the boxes when the file of `size` bytes cannot be built in `outFolder` (ending
// in '/', or empty for the current folder) as `outputPath`. `piecesFolder` holds the pieces:
// on XFS or btrfs a copy from them may share their extents and take no space.
bool OutputHasRoom(UiHost& host, const std::string& outFolder, const std::string& outputPath,
                   std::uint64_t size, const std::string& piecesFolder);

}  // namespace zelto
