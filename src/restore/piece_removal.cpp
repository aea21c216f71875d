#include "restore/piece_removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "restore/restore_messages.h"
#include "text/catalogue.h"

namespace zelto {

// The path is not compared. A chmod or a new hard link alone moves the change time, so such a file
// counts as changed.
bool RemovableFile::SameFile(const RemovableFile& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

RemovableFile RemovableFrom(const std::string& path, const struct ::stat& status) {
    return {path,           status.st_dev,         status.st_ino,
            status.st_size, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

std::optional<RemovableFile> RemovableNow(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return RemovableFrom(path, status);
}

std::int32_t RemoveProvenSet(UiHost& host, bool proven, const std::vector<RemovableFile>& files,
                             const std::string& rebuiltPath) {
    if (!proven) {
        ShowMessage(host, Tr(restore_text::kNotRemovedUnproven));
        return 1;
    }
    const std::optional<RemovableFile> rebuilt = RemovableNow(rebuiltPath);
    std::int32_t result = 0;
    // A list may name one piece many times: its name goes once, and is no changed file after.
    std::set<std::string> handled;
    // Another name of a file removed here (a hard link) has a change time our unlink moved.
    std::set<std::pair<dev_t, ino_t>> unlinked;
    for (const RemovableFile& file : files) {
        if (!handled.insert(file.path).second) {
            continue;
        }
        const std::optional<RemovableFile> now = RemovableNow(file.path);
        const bool same =
            now && (now->SameFile(file) ||
                    (unlinked.contains({file.device, file.inode}) && now->device == file.device &&
                     now->inode == file.inode && now->size == file.size));
        // A list may name its file like one of the files beside it: that one stays.
        if (file.path == rebuiltPath ||
            (rebuilt && rebuilt->device == file.device && rebuilt->inode == file.inode)) {
            continue;
        }
        if (!same) {
            ShowFailure(host, {Tr(restore_text::kNotRemovedChanged), file.path});
            result = 1;
        } else if (::unlink(file.path.c_str()) != 0) {
            const int error = errno;
            ShowFailure(
                host, {Tr(restore_text::kRemoveFailed), file.path, error, Failure::Action::Remove});
            result = 1;
        } else {
            unlinked.insert({file.device, file.inode});
        }
    }
    return result;
}

}  // namespace zelto
