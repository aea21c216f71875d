// A hold on a folder for the length of a job, so that jobs over the same set of files do not
// run through each other: a split holds its folder alone while it writes its pieces and the
// files beside them; restores, verifies and repairs share theirs.
//
// It is an advisory lock (flock) on a file of this user's own, named after the folder's device
// and inode, in a private folder ($XDG_RUNTIME_DIR/zelto-locks-UID when that runtime folder is
// the user's and closed to others, else $TMPDIR or /tmp/zelto-locks-UID, else, when another user
// made that one first, ~/.cache/zelto-locks-UID): nothing is written beside the set, the system
// lets it go when the process ends, however it ends, and no other user can hold it, as anyone
// could hold a lock on a shared folder itself and keep every job out of it. Jobs of two users on
// one folder do not see each other. A job removes the files of other folders that no one holds.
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

    enum class Refusal { None, Busy, NoSafePlace };

    // Takes the folder (a path ending in '/', or empty for the current one) without waiting.
    // False when another job of this user holds it in a way that excludes this one (Busy), or
    // when every place for the lock file is another user's (NoSafePlace: a hold there would
    // not hold); a folder that cannot be looked at, or a lock that cannot be made for other
    // reasons, is left to the job, which says what is wrong with the folder.
    bool Take(const std::string& folder, Kind kind);
    // Why the last Take said false.
    Refusal LastRefusal() const { return m_refusal; }

  private:
    void Release();

    int m_fd = -1;
    Refusal m_refusal = Refusal::None;
};

}  // namespace zelto
