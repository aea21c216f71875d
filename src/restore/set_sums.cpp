#include "restore/set_sums.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "platform/folder_trust.h"
#include "platform/path_parts.h"
#include "restore/listed_pieces.h"
#include "set/restore_list.h"

namespace zelto {

SumFileStatus ReadSetSums(const std::string& listPath, const std::string& outputName,
                          const std::string& sumPath, SumFileDigests& sums) {
    struct stat status;
    if (::lstat(sumPath.c_str(), &status) == 0) {
        // Anyone may put a file of that name beside our set in a sticky folder (/tmp): a
        // stranger's FIFO or dangling link stopped every restore of the set there, and their
        // digests would have called our pieces damaged. Theirs is no file of ours.
        if (!CFolderTrust(SplitPath(sumPath).directory).Trusted(sumPath)) {
            return SumFileStatus::Missing;
        }
        // Only the names the list needs are kept of a file of any size.
        if (!outputName.empty()) {
            sums.Want(outputName);
        }
        CListedPieces pieces;
        if (pieces.Open(listPath)) {
            std::string line;
            while (pieces.Next(line)) {
                if (std::optional<std::string> name = BareNameToUtf8(line)) {
                    sums.Want(*name);
                }
            }
        }
    }
    return ReadSumFile(sumPath, sums);
}

bool OutputNameUsable(const std::string& outputPath) {
    struct stat status;
    if (::lstat(outputPath.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode);
    }
    // ENAMETOOLONG (a name the list may hold but no folder can), or a folder that cannot be
    // searched: the file could never be put in place.
    return errno == ENOENT;
}

}  // namespace zelto
