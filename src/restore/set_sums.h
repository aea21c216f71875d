// What the restore and verify share before a piece is read: the checksum file of a set, read
// for the names its list needs, and the rule for the name the set is rebuilt under.
#pragma once

#include <string>

#include "set/sum_file.h"

namespace zelto {

// Reads the checksum file at `sumPath` for the pieces the list at `listPath` names and for
// `outputName`, the whole file (none when empty). In a sticky folder a stranger's file of that
// name is none of the set's: Missing, as when there is none.
SumFileStatus ReadSetSums(const std::string& listPath, const std::string& outputName,
                          const std::string& sumPath, SumFileDigests& sums);

// True when the rebuilt file may take `outputPath`: the name is free, or a regular file that is
// replaced (never a symbolic link, a folder or a FIFO), and it is not too long to be created.
bool OutputNameUsable(const std::string& outputPath);

}  // namespace zelto
