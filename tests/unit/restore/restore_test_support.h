// Shared helpers of the restore tests: lists written by hand and views of a folder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "restore/restore_job.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace zelto::testing {

// The bytes of a list file: each line followed by `lineEnd`.
inline std::string ListBytes(const std::vector<std::string>& lines,
                             const std::string& lineEnd = "\r\n") {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + lineEnd;
    }
    return bytes;
}

// Every entry of a folder (and of the folders in it) with its content, or the target of a
// link, so that a test can show that nothing on disk changed.
std::map<std::string, std::string> Snapshot(const std::string& folder);

// The descriptors this process has open.
std::vector<int> OpenDescriptors();

}  // namespace zelto::testing
