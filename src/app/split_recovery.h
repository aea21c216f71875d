// The recovery files of a split, written after its pieces and before the checksum file, which
// gets a line for each of them.
#pragma once

#include <cstdint>

#include "platform/ui_host.h"
#include "split/split_job.h"

namespace zelto {

// Writes recovery files for `requested` pieces (cut to the number of pieces, which is said)
// beside the pieces of `job`'s last run. 0 when written; 1 after the boxes saying why not.
// File errors are thrown as CFileException, as the other writers do.
int WriteSplitRecovery(UiHost& host, CSplitJob& job, std::int32_t requested);

}  // namespace zelto
