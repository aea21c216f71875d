#include "settings/option_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "settings/reg_file.h"

namespace zelto {

namespace {

// A descriptor closed on every way out.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and any missing parents, each new one for the user alone.
bool MakeFolders(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::string parent = ParentFolder(folder);
    if (parent != folder && !MakeFolders(parent)) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The whole file; an empty text when it does not exist; nullopt when it exists but cannot be
// read (then it must not be replaced, or its other keys would be lost).
std::optional<std::string> ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) {
            return std::string();
        }
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over, so a reader sees the old file or
// the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));  // mode 0600
    if (fd.Get() < 0) {
        return false;
    }
    bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    ok = ::close(fd.Release()) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the data is already safe, so a failure here is no loss.
    Fd folder(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        ::fsync(folder.Get());
    }
    return true;
}

bool LockExclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool HasControlByte(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

}  // namespace

OptionStore::OptionStore(std::string filePath) : m_path(std::move(filePath)) {}

OptionStore OptionStore::ForCurrentUser() {
    return OptionStore(DefaultPath());
}

std::string OptionStore::DefaultPath() {
    std::string base;
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home) {
            return {};  // nowhere to keep options: reads find nothing, writes fail
        }
        base = std::string(home) + "/.config";
    }
    return base + "/Pelu/Zelto.reg";
}

std::optional<OptionKey> OptionStore::ReadKey(const std::string& keyPath) const {
    if (m_path.empty()) {
        return std::nullopt;
    }
    // No lock: the file is only ever replaced whole by rename.
    std::optional<std::string> bytes = ReadWholeFile(m_path);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return RegFile::Parse(*bytes).ReadKey(keyPath);
}

bool OptionStore::WriteKey(const std::string& keyPath,
                           const std::vector<std::pair<std::string, RegValue>>& values) const {
    if (m_path.empty() || m_path.back() == '/' || HasControlByte(keyPath)) {
        return false;
    }
    for (const auto& entry : values) {
        // A line break in a name would break the file's line structure.
        if (HasControlByte(entry.first)) {
            return false;
        }
    }
    if (!MakeFolders(ParentFolder(m_path))) {
        return false;
    }
    // The lock lives in a file of its own: the store file itself is replaced by every write,
    // so a lock on it would be lost with the old inode.
    const std::string lockPath = m_path + ".lock";
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0 || !LockExclusive(lock.Get())) {
        return false;
    }
    std::optional<std::string> bytes = ReadWholeFile(m_path);
    if (!bytes) {
        return false;
    }
    RegFile file = RegFile::Parse(*bytes);
    file.SetValues(keyPath, values);
    return ReplaceFile(m_path, file.Serialize());
}

}  // namespace zelto
