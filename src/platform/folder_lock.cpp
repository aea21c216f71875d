#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zelto {

namespace {

// The folder of this user's lock files: in the session's runtime folder, else in /tmp; one
// that is not this user's own, private folder (another user made it first) is not used.
std::optional<std::string> LockFilesFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string base = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
    const std::string folder = base + "/zelto-locks-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat status;
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

CFolderLock::~CFolderLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool CFolderLock::Take(const std::string& folder, Kind kind) {
    struct stat status;
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return true;
    }
    const std::optional<std::string> locks = LockFilesFolder();
    if (!locks) {
        return true;
    }
    // One file per folder, named by the folder's device and inode, whatever path leads to it.
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    const std::string path = *locks + name;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return true;
    }
    int result;
    do {
        result = ::flock(fd, (kind == Kind::Alone ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return true;
}

}  // namespace zelto
