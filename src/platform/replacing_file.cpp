#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>
#include <string>

#include "platform/folder_sync.h"

namespace zelto {

namespace {

constexpr std::size_t kMaxPath = 4096;

}  // namespace

// The temporary name of one CReplacingFile alive, for a signal handler to remove. The slots
// form a list that only grows at its head and whose slots are reused, never freed, so the
// handler may walk it at any moment; a repair builds many files at once, so there is no fixed
// number of them. A slot is 0 free, 1 being filled, 2 to remove.
struct ReplacingFileSlot {
    std::atomic<int> state{1};
    ReplacingFileSlot* next = nullptr;  // set before the slot is published, never changed after
    char path[kMaxPath + 1];
};

namespace {

std::atomic<ReplacingFileSlot*> g_signalSlots{nullptr};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<ReplacingFileSlot*>::is_always_lock_free);

ReplacingFileSlot* TakeSignalSlot(const std::string& path) {
    if (path.size() > kMaxPath) {
        return nullptr;
    }
    ReplacingFileSlot* slot = nullptr;
    for (ReplacingFileSlot* free = g_signalSlots.load(); free && !slot; free = free->next) {
        int expected = 0;
        if (free->state.compare_exchange_strong(expected, 1)) {
            slot = free;
        }
    }
    if (!slot) {
        slot = new (std::nothrow) ReplacingFileSlot;
        if (!slot) {
            return nullptr;
        }
        slot->next = g_signalSlots.load();
        while (!g_signalSlots.compare_exchange_weak(slot->next, slot)) {
        }
    }
    std::memcpy(slot->path, path.c_str(), path.size() + 1);
    slot->state.store(2);
    return slot;
}

void ReleaseSignalSlot(ReplacingFileSlot* slot) {
    if (slot) {
        slot->state.store(0);
    }
}

std::string RandomPart() {
    static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::string part;
    for (int k = 0; k < 12; ++k) {
        part += kChars[device() % 36];
    }
    return part;
}

}  // namespace

void RemoveReplacingFilesNow() noexcept {
    for (ReplacingFileSlot* slot = g_signalSlots.load(); slot; slot = slot->next) {
        if (slot->state.load() == 2) {
            ::unlink(slot->path);
        }
    }
}

CReplacingFile::~CReplacingFile() {
    Discard();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

void CReplacingFile::Written(std::int64_t size) noexcept {
    // In steps large enough that the disk gets long runs, small enough to overlap the copy.
    constexpr std::int64_t kStep = std::int64_t{8} * 1024 * 1024;
    if (size - m_writeBackStarted >= kStep) {
        m_writeBack.WriteBack(m_file, m_writeBackStarted, size - m_writeBackStarted);
        m_writeBackStarted = size;
    }
}

namespace {

// Links the open file `fd` under `path`: through /proc, or (with CAP_DAC_READ_SEARCH) by its
// descriptor. False with errno set.
bool LinkDescriptor(int fd, const std::string& path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    const int error = errno;
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    errno = error;
    return false;
}

std::string HiddenName(const std::string& folder) {
    // Short whatever the final name's length.
    return folder + ".zelto-" + RandomPart() + ".part";
}

}  // namespace

int CReplacingFile::OpenUnnamed(const std::string& folder) {
    auto open = [&] {
        int fd;
        do {
            fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                        0666);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // Whether the file can be named at Commit is known only by naming one: a file of its own,
    // under a name removed at once (a file named once and unnamed again can never be named).
    const int probe = open();
    if (probe < 0) {
        return -1;
    }
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
        const std::string path = HiddenName(folder);
        // Known to the signal handler before the link exists: a signal as it is made removes it.
        ReplacingFileSlot* slot = TakeSignalSlot(path);
        linked = LinkDescriptor(probe, path);
        const int error = errno;
        if (linked && ::unlink(path.c_str()) != 0 && ::unlink(path.c_str()) != 0 &&
            errno != ENOENT) {
            // The probe's name stays: said as the failure it is, never left behind by a job
            // that reports success.
            const int unlinkError = errno;
            ReleaseSignalSlot(slot);
            ::close(probe);
            throw CFileException(path, CFileException::Operation::Write, unlinkError);
        }
        ReleaseSignalSlot(slot);
        if (!linked && error != EEXIST) {
            break;
        }
    }
    ::close(probe);
    return linked ? open() : -1;
}

bool CReplacingFile::NameUnnamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = HiddenName(m_tempFolder);
        // Known to the signal handler before the link exists: a signal as the file gets its
        // name removes it (it stayed with every byte).
        ReplacingFileSlot* slot = TakeSignalSlot(path);
        if (LinkDescriptor(m_file.Descriptor(), path)) {
            m_tempPath = path;
            m_unnamed = false;
            m_signalSlot = slot;
            return true;
        }
        const int error = errno;
        ReleaseSignalSlot(slot);
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool CReplacingFile::Create(const std::string& folder, const std::string& finalPath,
                            Naming naming) {
    Discard();
    m_finalPath = finalPath;
    m_tempFolder = folder;
    m_writeBackStarted = 0;
    if (m_folder.empty()) {  // the first Create
        do {
            m_folderFd =
                ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (m_folderFd < 0 && errno == EINTR);
        m_folder = folder.empty() ? "." : folder;
        m_writeBack.Start(folder, 1);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path;
        ReplacingFileSlot* slot = nullptr;
        int fd = naming == Naming::UnnamedWherePossible ? OpenUnnamed(folder) : -1;
        if (fd < 0) {
            path = HiddenName(folder);
            // Known to the signal handler before the file exists: a signal as it is created
            // removes it.
            slot = TakeSignalSlot(path);
            do {
                fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0666);
            } while (fd < 0 && errno == EINTR);
        }
        if (fd < 0) {
            const int error = errno;
            ReleaseSignalSlot(slot);
            errno = error;
            if (errno == EEXIST) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE) {
                throw CFileException(finalPath, CFileException::Operation::Open, errno);
            }
            return false;
        }
        m_tempPath = path;
        m_unnamed = path.empty();
        m_signalSlot = slot;
        // A file it replaces keeps its mode, as a file rewritten in place would, when it is our
        // own (another user's 0666 file lends its mode to nobody); never the set-id bits. Set
        // before any byte is written, so a 0600 file's content is never readable by others.
        struct stat old;
        if (::lstat(finalPath.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
            old.st_uid == ::geteuid()) {
            ::fchmod(fd, old.st_mode & 0777);
        }
        // Errors name the file being rebuilt: the temporary one is gone by the time they are
        // shown.
        m_file.Adopt(fd, finalPath);
        return true;
    }
    errno = EEXIST;
    return false;
}

bool CReplacingFile::Commit() {
    try {
        m_writeBack.Drain();
        if (::fsync(m_file.Descriptor()) != 0) {
            throw CFileException(m_finalPath, CFileException::Operation::Write, errno);
        }
        if (m_unnamed && !NameUnnamed()) {
            const int error = errno;
            Discard();
            errno = error;
            return false;
        }
        m_file.Close();
    } catch (...) {
        Discard();
        throw;
    }
    if (::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0) {
        int error = errno;
        Discard();
        errno = error;
        return false;
    }
    ReleaseSignalSlot(m_signalSlot);
    m_signalSlot = nullptr;
    m_tempPath.clear();
    // The rename lasts once the folder is on disk. A folder that cannot be read (write and
    // search permission only) is reached by the whole system's flush.
    if (m_folderFd < 0) {
        ::sync();
    } else if (::fsync(m_folderFd) != 0) {
        throw CFileException(m_folder, CFileException::Operation::Write, errno);
    }
    return true;
}

void CReplacingFile::Discard() noexcept {
    if (m_unnamed) {
        m_unnamed = false;
        try {
            m_file.Close();  // and the file is gone
        } catch (...) {
        }
        return;
    }
    if (m_tempPath.empty()) {
        return;
    }
    try {
        m_file.Close();
    } catch (...) {
        // The file goes anyway.
    }
    ::unlink(m_tempPath.c_str());
    ReleaseSignalSlot(m_signalSlot);
    m_signalSlot = nullptr;
    m_tempPath.clear();
}

}  // namespace zelto
