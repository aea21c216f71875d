#include "platform/folder_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace zelto {

namespace {

int Retried(auto call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// An open folder that is this user's own and that no one else may write in.
bool OwnAndClosed(int fd, mode_t others) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & others) == 0;
}

enum class Place { Usable, Taken, Unavailable };

// zelto-locks-UID in `base`, made if need be, opened without following a link and checked as
// opened: the folder one looks at is the folder one uses (a name swapped for a link between a
// check by name and the open put a lock file in the link's target).
Place OpenLockFolder(const std::string& base, bool baseMustBeOwn, int* out) {
    const int baseFd =
        Retried([&] { return ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (baseFd < 0) {
        return Place::Unavailable;
    }
    // A base of this user's that others cannot write in (the session's runtime folder); else a
    // sticky one (/tmp), where no one else can remove or rename what is ours, whose owner (who
    // still could) is root or this user.
    struct stat status;
    const bool sticky = !baseMustBeOwn && ::fstat(baseFd, &status) == 0 &&
                        (status.st_mode & S_ISVTX) != 0 &&
                        (status.st_uid == 0 || status.st_uid == ::geteuid());
    const bool sound = sticky || OwnAndClosed(baseFd, 022);
    if (!sound) {
        ::close(baseFd);
        return Place::Taken;
    }
    const std::string name = "zelto-locks-" + std::to_string(::geteuid());
    if (::mkdirat(baseFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        ::close(baseFd);
        return Place::Unavailable;
    }
    const int fd = Retried([&] {
        return ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    });
    const int openError = errno;
    ::close(baseFd);
    if (fd < 0) {
        return openError == ELOOP || openError == ENOTDIR ? Place::Taken : Place::Unavailable;
    }
    if (!OwnAndClosed(fd, 077)) {
        ::close(fd);
        return Place::Taken;
    }
    *out = fd;
    return Place::Usable;
}

// The folder of this user's lock files: in the session's runtime folder, else in $TMPDIR or
// /tmp, else (another user made that first) in the user's cache folder, which no one else can
// make. -1 when there is none; `taken` says whether one was there but someone else's.
int LockFilesFolder(bool* taken) {
    *taken = false;
    int fd = -1;
    auto tryBase = [&](const char* base, bool mustBeOwn) {
        if (fd >= 0 || base == nullptr || base[0] != '/') {
            return;
        }
        const Place place = OpenLockFolder(base, mustBeOwn, &fd);
        *taken = *taken || place == Place::Taken;
    };
    tryBase(std::getenv("XDG_RUNTIME_DIR"), true);
    const char* tmp = std::getenv("TMPDIR");
    tryBase(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp", false);
    if (fd < 0) {
        std::string cache;
        if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
            cache = xdg;
        } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
            cache = std::string(home) + "/.cache";
            ::mkdir(cache.c_str(), 0700);
        }
        if (!cache.empty()) {
            tryBase(cache.c_str(), true);
        }
    }
    if (fd >= 0) {
        *taken = false;
    }
    return fd;
}

// Whether `fd` is still the file `name` in `folder` names: a job sweeping the lock files may
// have removed it, and a lock on a removed file holds nothing.
bool StillNamed(int folder, const char* name, int fd) {
    struct stat named, held;
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Removes the lock files of other folders that no job holds, so that they do not pile up one per
// folder ever held. A job that opened one of them just before finds its lock on a removed file
// (StillNamed) and makes the file afresh. The folder's own file stays: a job about to take it
// is never made to start again by the jobs of its own folder.
void SweepOthers(int folder, const char* own) {
    const int copy = ::dup(folder);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        if (copy >= 0) {
            ::close(copy);
        }
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || name == own) {
            continue;
        }
        const int fd =
            ::openat(folder, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, entry->d_name, fd)) {
            ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

CFolderLock::~CFolderLock() {
    Release();
}

void CFolderLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CFolderLock::Take(const std::string& folder, Kind kind) {
    m_refusal = Refusal::None;
    struct stat status;
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return true;
    }
    bool taken = false;
    const int locks = LockFilesFolder(&taken);
    if (locks < 0) {
        // Another user's folder where ours should be, and none of our own to use instead: a
        // hold that would not hold is no hold, so the job is refused rather than run unguarded.
        if (taken) {
            m_refusal = Refusal::NoSafePlace;
            return false;
        }
        return true;
    }
    // One file per folder, named by the folder's device and inode, whatever path leads to it.
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    // Another job sweeping the lock files holds this one alone for a moment before it removes
    // it: a job that meets that moment tries again, on the file made afresh.
    for (int attempt = 0;; ++attempt) {
        const int fd = Retried(
            [&] { return ::openat(locks, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); });
        if (fd < 0) {
            ::close(locks);
            return true;
        }
        const int result = Retried(
            [&] { return ::flock(fd, (kind == Kind::Alone ? LOCK_EX : LOCK_SH) | LOCK_NB); });
        const int lockError = errno;
        if (result == 0 && StillNamed(locks, name, fd)) {
            SweepOthers(locks, name);
            ::close(locks);
            Release();
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (result != 0 && lockError != EWOULDBLOCK) {
            ::close(locks);
            return true;  // a file system without locks: left to the job
        }
        if (result != 0 && attempt >= 20) {
            ::close(locks);
            m_refusal = Refusal::Busy;
            return false;
        }
        if (result != 0) {
            const timespec pause{0, 1000000};  // 1 ms
            ::nanosleep(&pause, nullptr);
        }
    }
}

}  // namespace zelto
