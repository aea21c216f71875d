// A hold on a folder for the length of a job, so that jobs over the same set of files do not
// run through each other: a split holds its folder alone while it writes its pieces and the
// files beside them; restores, verifies and repairs share theirs.
//
// It is an advisory lock (flock) on the folder itself: nothing is written and nothing is left
// behind, and the system lets it go when the process ends, however it ends.
#pragma once

#include <string>

namespace zelto {

class CFolderLock {
  public:
    enum class Kind { Shared, Alone };

    CFolderLock() = default;
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the folder (a path ending in '/', or empty for the current one) without waiting.
    // False only when another job holds it in a way that excludes this one; a folder that
    // cannot be opened or locked (missing, no read permission, a file system without locks)
    // is left to the job, which says what is wrong with it.
    bool Take(const std::string& folder, Kind kind);

  private:
    int m_fd = -1;
};

}  // namespace zelto
