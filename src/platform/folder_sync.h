// Puts the new files of a job in one folder on disk before the job reports success, so that
// a power cut after the report loses none of them.
//
// The work is done on a thread of its own while the job goes on. A job of a few files has
// each flushed as soon as it is written (a split flushes one piece while it writes the next).
// A job of many files (thousands of small pieces: a flush each would cost far more than the
// copy) has the writing of each to disk started as soon as it is written, and one flush of
// the whole file system at the end waits for what is left. Finish then flushes the folder, so
// the new names last too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zelto {

class CFile;

class FolderSync {
  public:
    FolderSync() = default;
    // Stops the thread; files not flushed yet are left as they are (an exception may pass).
    ~FolderSync();
    FolderSync(const FolderSync&) = delete;
    FolderSync& operator=(const FolderSync&) = delete;

    // The folder (ending in '/', or empty for the current one) the files will be written in,
    // and about how many; before the first of them, so that no write error after this goes
    // unseen.
    void Start(const std::string& folder, std::int64_t files);
    // A file of the folder whose bytes have all been written (it may be closed now).
    void Add(const CFile& file);
    // Starts writing bytes of a file still being written to disk, behind the job; errors are
    // left to the file's own flush.
    void WriteBack(const CFile& file, std::int64_t offset, std::int64_t length);
    // Files of the folder written by others than Add's callers: the flush at the end takes the
    // whole file system, so they are on disk too.
    void FlushAllAtEnd();
    // Waits until the thread has done everything asked of it.
    void Drain();
    // Drains, then flushes what is left and the folder. Throws CFileException (a write error)
    // naming the first file, or the folder, that could not be flushed.
    void Finish();

  private:
    struct Task {
        int fd;
        std::string path;
        std::int64_t offset;
        std::int64_t length;  // -1: flush the whole file
    };
    void Work();
    void Post(const CFile& file, std::int64_t offset, std::int64_t length);
    void Fail(const std::string& path, int error);

    // Flushed one by one up to this many files; beyond it, one flush of the file system.
    static constexpr std::int64_t kFewFiles = 8;
    // With many files, the writing of one this large to disk is started as soon as it is in.
    static constexpr std::int64_t kWriteBackFrom = std::int64_t{1024} * 1024;
    // Tasks waiting beyond this are dropped: the flush at the end covers them.
    static constexpr std::size_t kMaxWaiting = 64;

    std::string m_folder;
    int m_folderFd = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_waiting;
    bool m_busy = false;
    bool m_stop = false;
    bool m_wholeFileSystem = false;  // files are left to one flush of the file system
    std::string m_failedPath;
    int m_error = 0;
    std::thread m_thread;
};

// fsync of the folder itself (its new and renamed names); errno kept on failure.
bool SyncFolder(const std::string& folder);

}  // namespace zelto
