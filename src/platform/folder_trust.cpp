/*
 * Reads the folder's sticky bit and owner once, when constructed, and later checks file owners
 * against them only if that bit was set.
 */
#include "platform/folder_trust.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zelto {

CFolderTrust::CFolderTrust(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) == 0) {
        m_sticky = (status.st_mode & S_ISVTX) != 0;
        m_owner = status.st_uid;
    }
}

// In a root-owned /tmp, a process with effective uid 1000 accepts owners 1000 and 0, but not 1001.
bool CFolderTrust::TrustedOwner(uid_t owner) const {
    return owner == ::geteuid() || owner == 0 || owner == m_owner;
}

bool CFolderTrust::Trusted(const std::string& path) const {
    if (!m_sticky) {
        return true;
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !TrustedOwner(status.st_uid)) {
        return false;
    }
    // A link of ours to a stranger's file would hand their bytes over as well.
    return !S_ISLNK(status.st_mode) ||
           (::stat(path.c_str(), &status) == 0 && TrustedOwner(status.st_uid));
}

bool CFolderTrust::TrustedOpen(int fd) const {
    if (!m_sticky) {
        return true;
    }
    struct stat status {};
    // Judges the opened file itself, so renaming its path afterwards cannot change the answer.
    return ::fstat(fd, &status) == 0 && TrustedOwner(status.st_uid);
}

}  // namespace zelto
