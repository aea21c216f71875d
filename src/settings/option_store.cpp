#include "settings/option_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/control_bytes.h"
#include "settings/reg_file.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// How many symbolic links a store path may go through, as the kernel allows.
constexpr int kMaxLinkHops = 40;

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

// The file a save replaces: the store itself, or the file its symbolic links lead to (which
// need not exist yet), so that a store kept elsewhere and linked stays linked. nullopt for a
// loop of links.
std::optional<std::string> FileBehindLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            return std::nullopt;  // changed while we looked; the save is refused
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : ParentFolder(path).append("/").append(target);
    }
    return std::nullopt;
}

struct FileContents {
    StoreState state = StoreState::Missing;
    std::string bytes;
};

// The whole file. A store that is there but is no regular file (a folder, a FIFO, a device)
// or cannot be read is Unreadable: it must not be replaced, or its other keys would be lost,
// and reading a FIFO or a device could block or never end.
FileContents ReadWholeFile(const std::string& path) {
    FileContents contents;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        contents.state = errno == ENOENT ? StoreState::Missing : StoreState::Unreadable;
        return contents;
    }
    contents.state = StoreState::Unreadable;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return contents;
    }
    std::string& bytes = contents.bytes;
    // One read of the size it has, and more while it grows.
    std::size_t done = 0;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    while (true) {
        if (done == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return contents;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    contents.state = StoreState::Read;
    return contents;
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

bool WriteAndSync(int fd, const std::string& bytes) {
    return WriteAll(fd, bytes) && ::fsync(fd) == 0;
}

// The new file, written under the name `temp` beside the store (the caller holds the lock).
// Where the file system allows, it is written nameless first and only named once complete, so
// a save killed while writing leaves nothing at all; the name a killed save may still leave is
// removed by the next save.
bool WriteTemporary(const std::string& folder, const std::string& temp, const std::string& bytes) {
    Fd nameless(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (nameless.Get() >= 0) {
        if (!WriteAndSync(nameless.Get(), bytes)) {
            return false;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(nameless.Get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return ::close(nameless.Release()) == 0;
        }
    }
    Fd named(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (named.Get() < 0) {
        return false;
    }
    const bool written = WriteAndSync(named.Get(), bytes);
    return ::close(named.Release()) == 0 && written;
}

// Writes a temporary file beside `path` and renames it over, so a reader sees the old file or
// the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string folder = ParentFolder(path);
    const std::string temp = path + ".tmp";
    if (!WriteTemporary(folder, temp, bytes) || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the data is already safe, so a failure here is no loss.
    Fd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Get() >= 0) {
        ::fsync(folderFd.Get());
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

// A line break in a key path or a value name would break the file's line structure.
bool Writable(const std::string& keyPath, const RegValues& values) {
    if (HasControlByte(keyPath)) {
        return false;
    }
    for (const auto& entry : values) {
        if (HasControlByte(entry.first)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string StoreUnreadableMessage(const std::string& path) {
    return Format(Tr("設定ファイル %1 を読み込めないため、既定の設定を使います。"), {path});
}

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
        // So is a relative HOME: the store would follow the folder the program starts in.
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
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

std::optional<OptionKey> OptionStore::ReadKey(const std::string& keyPath, StoreState* state,
                                              ValueNames only) const {
    // No lock: the file is only ever replaced whole by rename.
    const FileContents contents = m_path.empty() ? FileContents{} : ReadWholeFile(m_path);
    if (state) {
        *state = contents.state;
    }
    if (contents.bytes.empty()) {
        return std::nullopt;
    }
    return ReadRegKey(contents.bytes, keyPath, only);
}

bool OptionStore::Save(const std::function<bool(std::string& file)>& edit) const {
    if (m_path.empty() || m_path.back() == '/') {
        return false;
    }
    const std::optional<std::string> file = FileBehindLinks(m_path);
    if (!file) {
        return false;
    }
    // A store that is no regular file is never replaced (checked again under the lock): seen
    // now, the save is refused before it makes a lock file beside it, in /dev for a link to a
    // device.
    struct stat status {};
    if (::stat(file->c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return false;
    }
    if (!MakeFolders(ParentFolder(*file))) {
        return false;
    }
    // The lock lives in a file of its own: the store file itself is replaced by every save,
    // so a lock on it would be lost with the old inode.
    Fd lock(::open((*file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0 || !LockExclusive(lock.Get())) {
        return false;
    }
    // With the lock held no other save is under way: a temporary file is a killed one's.
    ::unlink((*file + ".tmp").c_str());
    FileContents contents = ReadWholeFile(*file);
    if (contents.state == StoreState::Unreadable) {
        return false;
    }
    return edit(contents.bytes) && ReplaceFile(*file, contents.bytes);
}

bool OptionStore::WriteKey(const std::string& keyPath, const RegValues& values) const {
    return WriteKeys({{keyPath, values}});
}

bool OptionStore::WriteKeys(const std::vector<KeyValues>& keys) const {
    for (const KeyValues& key : keys) {
        if (!Writable(key.keyPath, key.values)) {
            return false;
        }
    }
    return Save([&](std::string& file) {
        for (const KeyValues& key : keys) {
            file = SetRegValues(file, key.keyPath, key.values);
        }
        return true;
    });
}

bool OptionStore::UpdateKey(const std::string& keyPath, ValueNames only,
                            const KeyChange& change) const {
    return Save([&](std::string& file) {
        const RegValues values = change(ReadRegKey(file, keyPath, only));
        if (!Writable(keyPath, values)) {
            return false;
        }
        file = SetRegValues(file, keyPath, values);
        return true;
    });
}

}  // namespace zelto
