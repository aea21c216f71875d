// Which files named like a set's own beside its restore list the split wrote for that set. A
// split told to write no batch file, sh joiner or recovery files leaves a user's own NAME.bat,
// NAME.sh or NAME.par2 as it was; a removal of the set after a proven restore takes only the
// files shown to be the split's, never one that only has the name.
#pragma once

#include <string>
#include <vector>

#include "platform/sha256.h"

namespace zelto {

// The batch file at `path` is, byte for byte, the one a split writes for the set of the list
// at `listPath` (in either language; a Windows peer's is the Japanese one).
bool IsTheSetsBatchFile(const std::string& path, const std::string& listPath);

// The sh joiner at `path` is one Zelto's split wrote for the rebuilt file of digest `whole`:
// it starts with the joiner's heading and carries that digest as the split writes it.
bool IsTheSetsShJoiner(const std::string& path, const Sha256Digest& whole);

// Of the recovery files at `paths` (in the folder of the checksum file at `sumPath`), those
// whose SHA-256 is the one the checksum file gives for their name: the split lists them there.
std::vector<std::string> TheSetsRecoveryFiles(const std::vector<std::string>& paths,
                                              const std::string& sumPath);

}  // namespace zelto
