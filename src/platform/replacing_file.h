// A file built under a temporary name in the folder of its final name, and put in place of that
// name only when it is complete. Until then a file of the final name is untouched, and every way
// out that does not commit (a stop, a failure, an exception) removes the temporary file.
#pragma once

#include <string>

#include "platform/file.h"
#include "platform/folder_sync.h"

namespace zelto {

struct ReplacingFileSlot;

class CReplacingFile {
  public:
    CReplacingFile() = default;
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;
    ~CReplacingFile();

    // How the file is kept until Commit: under a hidden name that others may open (a repair
    // reads its files back by name), or, where the file system allows, with no name at all, so
    // that nothing is left behind by any way out, a SIGKILL or a folder made read-only meanwhile
    // included (a name that cannot be removed any more). An unnamed file gets its hidden name
    // only at Commit, just before the rename.
    enum class Naming { Hidden, UnnamedWherePossible };

    // Creates a new, empty temporary file in `folder` (ending in '/'), exclusively and never
    // through a link, with the mode of the regular file of the final name when that is ours,
    // else the mode a new file gets (0666 less the umask). Read and write errors of File() name
    // the final path. False with errno set.
    bool Create(const std::string& folder, const std::string& finalPath,
                Naming naming = Naming::Hidden);
    CFile& File() { return m_file; }
    // Empty while the file has no name.
    const std::string& TemporaryPath() const { return m_tempPath; }

    // The first `size` bytes are written: their write to disk starts behind the copy, so
    // that Commit finds little left to flush.
    void Written(std::int64_t size) noexcept;

    // Flushes the file to disk and closes it (a flush or close error throws, and the file is
    // removed), renames it over the final name, which then names a new file (a hard link of
    // the old one elsewhere keeps the old content), and flushes the folder, so that a power
    // cut after a success keeps the new file under its name. False with errno set when the
    // rename fails; the temporary file is removed then. A folder that cannot be flushed after
    // the rename throws (the new file is in place, but may not last).
    bool Commit();

  private:
    void Discard() noexcept;
    // Opens an unnamed file in the folder that can be given a name later: -1 where there is
    // none (no O_TMPFILE, or no way to link it, as without /proc for a user).
    int OpenUnnamed(const std::string& folder);
    // Gives the open file a new hidden name in its folder. False with errno set.
    bool NameUnnamed();

    CFile m_file;
    std::string m_folder;
    int m_folderFd = -1;  // opened with the file, so that its flush sees every error since
    std::int64_t m_writeBackStarted = 0;
    FolderSync m_writeBack;  // starts the writing to disk behind the copy
    std::string m_tempPath;
    bool m_unnamed = false;    // open, with no name yet
    std::string m_tempFolder;  // where it gets its name, as given to Create
    std::string m_finalPath;
    ReplacingFileSlot* m_signalSlot = nullptr;  // its name, for RemoveReplacingFilesNow()
};

// Removes the temporary files of every CReplacingFile alive, for a signal handler that ends the
// process at once. Async-signal-safe.
void RemoveReplacingFilesNow() noexcept;

}  // namespace zelto
