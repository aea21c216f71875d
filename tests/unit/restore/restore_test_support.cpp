/*
 * Turns a folder tree into a map from path to content, and the process's descriptors into a sorted
 * list, so that a test can take either before and after an action and compare the two with ==.
 */
#include "restore_test_support.h"

#include <algorithm>
#include <filesystem>

namespace zelto::testing {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        // Asked first because the two checks below follow links: a link to a file would otherwise
        // be recorded as that file's content.
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        } else if (!entry.is_regular_file()) {
            entries[name] = "not a regular file";  // a FIFO would wait for a writer
        } else {
            entries[name] = ReadFileBytes(name);
        }
    }
    return entries;
}

std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        fds.push_back(std::stoi(entry.path().filename().string()));
    }
    // Directory order is unspecified, so two lists compare equal only once sorted.
    std::sort(fds.begin(), fds.end());
    return fds;
}

}  // namespace zelto::testing
