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

bool CFolderTrust::Trusted(const std::string& path) const {
    if (!m_sticky) {
        return true;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return true;  // nothing there to take, or the reader says why it cannot be read
    }
    return status.st_uid == ::geteuid() || status.st_uid == 0 || status.st_uid == m_owner;
}

}  // namespace zelto
