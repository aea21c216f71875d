#include "platform/folder_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file.h"
#include "platform/worker_thread.h"

namespace zelto {

namespace {

int OpenFolder(const std::string& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string FolderName(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

}  // namespace

bool SyncFolder(const std::string& folder) {
    int fd = OpenFolder(FolderName(folder));
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

FolderSync::~FolderSync() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (const Task& task : m_waiting) {
        ::close(task.fd);
    }
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

void FolderSync::Start(const std::string& folder, std::int64_t files) {
    m_folder = FolderName(folder);
    // Opened now: a flush reports the write errors that happened since its descriptor was
    // opened, so one opened at the end would miss those of the run.
    m_folderFd = OpenFolder(m_folder);
    m_wholeFileSystem = files > kFewFiles;
    try {
        m_thread = StartWorkerThread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to spare: everything waits for the one flush at the end.
        m_wholeFileSystem = true;
    }
}

void FolderSync::Fail(const std::string& path, int error) {
    if (m_error == 0) {
        m_failedPath = path;
        m_error = error;
    }
}

void FolderSync::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
        if (m_stop) {
            return;
        }
        Task task = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_busy = true;
        lock.unlock();
        bool failed = false;
        int error = 0;
        if (task.length >= 0) {
            ::sync_file_range(task.fd, task.offset, task.length, SYNC_FILE_RANGE_WRITE);
        } else if (::fdatasync(task.fd) != 0) {
            // The data and the size; the name is the folder's, flushed at the end.
            failed = true;
            error = errno;
        }
        ::close(task.fd);
        lock.lock();
        m_busy = false;
        if (failed) {
            Fail(task.path, error);
        }
        m_changed.notify_all();
    }
}

void FolderSync::Post(const CFile& file, std::int64_t offset, std::int64_t length) {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || m_waiting.size() >= kMaxWaiting) {
        m_wholeFileSystem = m_wholeFileSystem || length < 0;
        return;
    }
    // A descriptor of its own: the job may close the file now, and a flush through a
    // descriptor opened later would not see a write error that came before it.
    int fd = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        m_wholeFileSystem = m_wholeFileSystem || length < 0;
        return;
    }
    m_waiting.push_back({fd, file.Path(), offset, length});
    m_changed.notify_all();
}

void FolderSync::Add(const CFile& file) {
    if (!m_wholeFileSystem) {
        Post(file, 0, -1);
        return;
    }
    // Many files: the writing to disk of a large one starts now, and the flush at the end
    // waits for it; small ones are left to that flush alone, so they cost nothing each.
    struct stat status;
    if (::fstat(file.Descriptor(), &status) == 0 && status.st_size >= kWriteBackFrom) {
        Post(file, 0, 0);
    }
}

void FolderSync::WriteBack(const CFile& file, std::int64_t offset, std::int64_t length) {
    Post(file, offset, length);
}

void FolderSync::FlushAllAtEnd() {
    std::lock_guard lock(m_mutex);
    m_wholeFileSystem = true;
}

void FolderSync::Drain() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
}

void FolderSync::Finish() {
    Drain();
    std::lock_guard lock(m_mutex);
    if (m_folderFd < 0) {
        // A folder that can be written but not read: only the whole system's flush reaches it.
        ::sync();
    } else {
        if (m_wholeFileSystem && ::syncfs(m_folderFd) != 0) {
            Fail(m_folder, errno);
        }
        if (::fsync(m_folderFd) != 0) {
            Fail(m_folder, errno);
        }
    }
    if (m_error != 0) {
        throw CFileException(m_failedPath, CFileException::Operation::Write, m_error);
    }
}

}  // namespace zelto
