// Binary and text files over POSIX descriptors.
//
// Opening fails quietly (a false result, errno kept), as the jobs expect; every later read,
// write or close error throws CFileException, which the jobs let pass and the front ends report.
// So does an open that fails because the process or the system is out of descriptors (EMFILE,
// ENFILE): the job cannot go on, and "cannot be opened" would blame the file.
// Destructors close quietly, so an exception leaves no descriptor behind.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelto {

class CFileException : public std::runtime_error {
  public:
    enum class Operation { Open, Read, Write, Close };

    CFileException(std::string path, Operation operation, int error);

    const std::string& Path() const { return m_path; }
    Operation GetOperation() const { return m_operation; }
    int Error() const { return m_error; }

  private:
    std::string m_path;
    Operation m_operation;
    int m_error;
};

// The errno an Open leaves for a name that is neither a regular file nor a folder (a FIFO, a
// device, a socket).
inline constexpr int kNotRegularFile = ENODEV;

// The one clear report of a file error, in Japanese: what failed, the file, and the reason.
std::string FileErrorMessage(const CFileException& error);

// The system's reason for an errno value, in Japanese where we have a wording.
std::string ErrnoReason(int error);

// A raw file. Sizes and offsets are 64-bit.
//
// Only regular files are ever read or written, and opening never waits:
//
// modeRead opens without blocking (a FIFO with no writer, a terminal), checks with fstat that
//   the file is a regular file, and only then reads. A symbolic link to a regular file is read,
//   unless noFollow is given. The size the file has then is kept (SizeAtOpen).
// modeCreate always writes into a new file: a regular file of that name is unlinked first and
//   the name created afresh (O_EXCL), so nothing is ever written into a file that was there
//   before (another user's file planted in a shared folder, another name of a hard-linked
//   file). It never goes through a symbolic link (the name itself must not be one), never
//   waits, and refuses a name that is a FIFO, a device, a folder or a socket, a file this
//   process may not write, and a file it cannot unlink, before anything is written. The new
//   file keeps the mode of the file it replaces when that was ours, else it gets the usual mode
//   (0666 less the umask); the set-id bits are never carried over.
//
// A refusal is a failed Open like any other: false, errno set. errno is ELOOP for a symbolic
// link (modeCreate, or modeRead with noFollow), EISDIR for a folder, and kNotRegularFile for
// any other file that is not a regular file.
class CFile {
  public:
    enum OpenFlags : unsigned {
        modeRead = 1u << 0,    // open an existing regular file for reading
        modeCreate = 1u << 1,  // create for writing, emptying a regular file of that name
        executable = 1u << 2,  // with modeCreate: a new file may be run (mode 0777 less umask)
        noFollow = 1u << 3,    // with modeRead: a symbolic link of that name is refused
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();

    // False when the file cannot be opened or created, or is no regular file; errno tells why.
    bool Open(const std::string& path, unsigned flags);
    // Takes over a descriptor opened elsewhere, to be read, written and closed as this file.
    void Adopt(int fd, std::string path);
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // The size fstat gave when the file was opened for reading (0 otherwise). Some files lie
    // about it (/proc/self/pagemap is "regular", of size 0, and reads for 256 GiB): a reader
    // that must end goes no further than this.
    std::int64_t SizeAtOpen() const { return m_sizeAtOpen; }
    // What became of a file opened for reading since it was opened, by its size and its
    // modification time (Rewritten when it cannot be looked at). Not by its change time, which
    // a rename or a chmod moves too, leaving the bytes as they were.
    enum class Change { None, Grew, Shrank, Rewritten };
    Change ChangeSinceOpen() const;

    // Reads up to `count` bytes, fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all `count` bytes.
    void Write(const void* buffer, std::size_t count);
    void Close();

  private:
    int m_fd = -1;
    std::string m_path;
    std::int64_t m_sizeAtOpen = 0;
    timespec m_modifiedAtOpen{};
};

// Far longer than any line of a restore list (a file name is at most 255 bytes), and small
// enough to keep a run's memory bounded.
inline constexpr std::size_t kMaxTextLine = std::size_t{1024} * 1024;

// A text file: writing turns each "\n" into CR LF; reading ends a line at CR LF or LF and the
// whole file at a 0x1A byte, or at the size the file had when it was opened, whichever comes
// first. Bytes are passed through unchanged otherwise.
class CStdioFile {
  public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    ~CStdioFile();

    bool Open(const std::string& path, unsigned flags);
    bool IsOpen() const { return m_file.IsOpen(); }

    // Reads the next line without its line end. Past the end of the file the line is empty and
    // the result false. A line longer than kMaxTextLine keeps its first kMaxTextLine bytes and
    // the rest is skipped, so a file picked by mistake (a disk image with no line end) is read
    // in bounded memory.
    bool ReadString(std::string& line);
    void WriteString(std::string_view text);
    // Writes what is buffered; throws on a write error.
    void Flush();
    // Writes what is buffered and closes; throws on a write or close error.
    void Close();
    const CFile& File() const { return m_file; }

  private:
    bool FillBuffer();

    CFile m_file;
    std::string m_buffer;
    std::size_t m_readPos = 0;
    bool m_atEnd = false;
    bool m_writing = false;
    std::int64_t m_unread = 0;  // bytes left to read of the size at open
};

// The size of the named file, or -1 when it cannot be read.
std::int64_t FileSize(const std::string& path);

// The named file's first `count` bytes, fewer when it is shorter; empty when it cannot be read.
std::string FileHead(const std::string& path, std::size_t count);

// True when both paths name one file (same device and inode); false if either is missing.
bool SameFile(const std::string& a, const std::string& b);

// True when the path names a regular file, through symbolic links as an open for reading goes
// (or, with `followLinks` false, only when the name itself is one, as an open with noFollow
// takes it). Looks without opening, so a FIFO or a device is never touched. False sets errno as
// a refused Open does: the system's reason when there is no such file to look at, else ELOOP
// for a symbolic link (not followed), EISDIR for a folder, kNotRegularFile for any other.
bool IsRegularFile(const std::string& path, bool followLinks = true);

}  // namespace zelto
