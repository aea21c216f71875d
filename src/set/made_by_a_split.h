// Whether a file named like one of a set's own files was written by a split: a split that does
// not write that file this time removes an earlier split's copy (it described other pieces),
// never a user's own NAME.sh, NAME.bat or NAME.sha256 that only has the name.
#pragma once

#include <string>
#include <string_view>

#include "set/set_members.h"

namespace zelto {

// By the file's own bytes: the batch file's and the sh joiner's opening lines, the restore
// list's magic line, or a checksum file line that names a piece of the set called `base`
// (`base`.N). False when it cannot be read.
bool MadeByASplit(SetFile file, const std::string& path, std::string_view base);

// Whether the recovery file at `path` (a split's index file, NAME.par2) describes a piece of
// the set called `base`: the recovery files beside it are then an earlier split's, not a
// user's own par2 files of the input (par2 create install.par2 install.bin), which describe
// other files. Reads no more than the index file's few MiB.
bool RecoveryFileDescribesAPiece(const std::string& path, std::string_view base);

}  // namespace zelto
