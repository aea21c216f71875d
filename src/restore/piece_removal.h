// Removing a set once the file rebuilt from it is in place and proven by its checksum file:
// the pieces, and the files the splitter wrote beside them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_host.h"

namespace zelto {

// A file to remove, and which file it was when the job read it or looked at it. An inode
// number freed by a removal is soon given to a new file: the change time tells them apart.
struct RemovableFile {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changedSeconds = 0;
    long changedNanoseconds = 0;

    bool SameFile(const RemovableFile& other) const;
};

// `path` as the file `status` describes.
RemovableFile RemovableFrom(const std::string& path, const struct ::stat& status);
// The file now at `path` when it is a regular file (through a link, as the jobs read it).
std::optional<RemovableFile> RemovableNow(const std::string& path);

// Without `proven` (no checksum file vouched for the rebuilt file), one box says why and
// nothing is removed: 1. Otherwise each file that is still the one recorded is removed (the
// name: a link goes, never the file it points to); one that changed since or cannot be removed
// is kept, with a box. The rebuilt file itself is never removed. 0 when nothing was kept.
std::int32_t RemoveProvenSet(UiHost& host, bool proven, const std::vector<RemovableFile>& files,
                             const std::string& rebuiltPath);

}  // namespace zelto
