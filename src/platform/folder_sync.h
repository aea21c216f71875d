// Puts the new files of a job in one folder on disk before the job reports success, so that
// a power cut after the report loses none of them.
//
// Each file added is flushed on a thread of its own while the job goes on (a split flushes
// one piece while it writes the next). Files that come faster than they flush (thousands of
// small pieces: one flush each would cost far more than the copy) are left to one flush of
// the whole file system at the end. Finish then flushes the folder, so the new names last too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zelto {

class CFile;

// Starts writing the file's pages to disk without waiting for them, so that a flush later
// finds little left to do. Best effort: errors are left to the flush.
void StartWriteBack(int fd, std::int64_t offset, std::int64_t length) noexcept;

// fsync of the folder itself (its new and renamed names); errno kept on failure.
bool SyncFolder(const std::string& folder);

class FolderSync {
  public:
    FolderSync() = default;
    // Stops the thread; files not flushed yet are left as they are (an exception may pass).
    ~FolderSync();
    FolderSync(const FolderSync&) = delete;
    FolderSync& operator=(const FolderSync&) = delete;

    // The folder (ending in '/', or empty for the current one) the files will be written in;
    // before the first of them, so that no write error after this goes unseen.
    void Start(const std::string& folder);
    // A file of the folder whose bytes have all been written (not yet closed). Never waits
    // for a flush.
    void Add(const CFile& file);
    // Waits until every file added and the folder are on disk. Throws CFileException (a write
    // error) naming the first file, or the folder, that could not be flushed.
    void Finish();

  private:
    struct Waiting {
        int fd;
        std::string path;
    };
    void Work();
    void Fail(const std::string& path, int error);

    static constexpr std::size_t kMaxWaiting = 4;

    std::string m_folder;
    int m_folderFd = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Waiting> m_waiting;
    bool m_busy = false;
    bool m_stop = false;
    bool m_wholeFileSystem = false;  // some files are left to one flush of the file system
    std::string m_failedPath;
    int m_error = 0;
    std::thread m_thread;
};

}  // namespace zelto
