#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/catalogue.h"

namespace zelto {

CFileException::CFileException(std::string path, Operation operation, int error)
    : std::runtime_error(path + ": " + std::strerror(error)),
      m_path(std::move(path)),
      m_operation(operation),
      m_error(error) {}

std::string ErrnoReason(int error) {
    switch (error) {
        case ENOSPC:
            return Tr("ディスクの空き容量が足りません");
        case EDQUOT:
            return Tr("ディスクの使用量の上限を超えました");
        case EIO:
            return Tr("入出力エラーが起きました");
        case EACCES:
        case EPERM:
            return Tr("アクセスが許可されていません");
        case EROFS:
            return Tr("読み取り専用のファイルシステムです");
        case EISDIR:
            return Tr("フォルダです");
        case EFBIG:
            return Tr("ファイルが大きすぎます");
        case ENOENT:
            return Tr("ファイルまたはフォルダがありません");
        case ELOOP:
            return Tr("シンボリックリンクです");
        case kNotRegularFile:
            return Tr("通常のファイルではありません");
        case EMFILE:
        case ENFILE:
            return Tr("開いているファイルが多すぎます");
        default:
            return std::strerror(error);
    }
}

std::string FileErrorMessage(const CFileException& error) {
    const char* what = "";
    switch (error.GetOperation()) {
        case CFileException::Operation::Open:
            what = Tr("ファイルを開けませんでした。");
            break;
        case CFileException::Operation::Read:
            what = Tr("ファイルの読み込みに失敗しました。");
            break;
        case CFileException::Operation::Write:
            what = Tr("ファイルの書き込みに失敗しました。");
            break;
        case CFileException::Operation::Close:
            what = Tr("ファイルを閉じられませんでした。");
            break;
    }
    return std::string(what) + "\n" + error.Path() + "\n(" + ErrnoReason(error.Error()) + ")";
}

CFile::~CFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

namespace {

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Sets errno and returns false unless the status is that of a regular file.
bool IsRegularFile(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return true;
    }
    errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    return false;
}

// Opened with O_NONBLOCK so that a FIFO or a device never holds the open; the file turned out
// regular, so reads and writes may block again as usual.
bool ClearNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Closes a descriptor that is given up, keeping the errno that says why.
int GiveUp(int fd) {
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

int OpenForReading(const std::string& path, bool noFollow, struct stat& st) {
    int fd = OpenRetrying(
        path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !IsRegularFile(st) || !ClearNonBlocking(fd)) {
        return GiveUp(fd);
    }
    return fd;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int OpenForWriting(const std::string& path, mode_t mode) {
    constexpr int kFlags =
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Looked at first without opening it, so that a device of that name is never even opened
    // for writing.
    struct stat old;
    const bool replacing = ::lstat(path.c_str(), &old) == 0;
    if (replacing) {
        if (S_ISLNK(old.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        if (!IsRegularFile(old)) {
            return -1;
        }
        // A file this process could not have written into stays refused, as it always was;
        // one it cannot unlink (another user's, in a sticky folder) is refused here.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ||
            ::unlink(path.c_str()) != 0) {
            return -1;
        }
    }
    // O_EXCL: what is opened is the new, regular file, whatever took the name in between.
    int fd = OpenRetrying(path, kFlags, mode);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !IsRegularFile(st)) {
        return GiveUp(fd);
    }
    // Our own file keeps its mode; another user's never lends its mode (a planted 0666 file)
    // to ours. The set-id bits are never carried over.
    if (replacing && old.st_uid == ::geteuid()) {
        ::fchmod(fd, old.st_mode & 0777);
    }
    if (!ClearNonBlocking(fd)) {
        return GiveUp(fd);
    }
    return fd;
}

}  // namespace

bool CFile::Open(const std::string& path, unsigned flags) {
    const bool create = (flags & modeCreate) != 0;
    struct stat opened {};
    int fd = create ? OpenForWriting(path, (flags & executable) ? 0777 : 0666)
                    : OpenForReading(path, (flags & noFollow) != 0, opened);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE) {
            throw CFileException(path, CFileException::Operation::Open, errno);
        }
        return false;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    m_path = path;
    m_sizeAtOpen = static_cast<std::int64_t>(opened.st_size);
    m_modifiedAtOpen = opened.st_mtim;
    if (!create) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return true;
}

CFile::Change CFile::ChangeSinceOpen() const {
    struct stat now;
    if (::fstat(m_fd, &now) != 0) {
        return Change::Rewritten;
    }
    const auto size = static_cast<std::int64_t>(now.st_size);
    if (size < m_sizeAtOpen) {
        return Change::Shrank;
    }
    if (size > m_sizeAtOpen) {
        return Change::Grew;
    }
    return SameTime(now.st_mtim, m_modifiedAtOpen) ? Change::None : Change::Rewritten;
}

void CFile::Adopt(int fd, std::string path) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    m_path = std::move(path);
    m_sizeAtOpen = 0;
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(m_fd, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CFileException(m_path, CFileException::Operation::Read, errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t put = ::write(m_fd, bytes, count);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CFileException(m_path, CFileException::Operation::Write, errno);
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
}

void CFile::Close() {
    if (m_fd < 0) {
        return;
    }
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw CFileException(m_path, CFileException::Operation::Close, errno);
    }
}

namespace {
constexpr std::size_t kTextBufferSize = std::size_t{64} * 1024;
}

CStdioFile::~CStdioFile() {
    // An unwinding exception must not meet a second one: what cannot be written now is lost,
    // and the error that started the unwinding is the one reported.
    try {
        Flush();
    } catch (const CFileException&) {
    }
}

bool CStdioFile::Open(const std::string& path, unsigned flags) {
    m_buffer.clear();
    m_readPos = 0;
    m_atEnd = false;
    m_writing = (flags & CFile::modeCreate) != 0;
    if (!m_file.Open(path, flags)) {
        return false;
    }
    m_unread = m_file.SizeAtOpen();
    return true;
}

bool CStdioFile::FillBuffer() {
    if (m_atEnd) {
        return false;
    }
    m_buffer.erase(0, m_readPos);
    m_readPos = 0;
    std::size_t old = m_buffer.size();
    // No further than the size the file had: a file that lies about it is not read without end.
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(m_unread, static_cast<std::int64_t>(kTextBufferSize)));
    m_buffer.resize(old + want);
    std::size_t got = want == 0 ? 0 : m_file.Read(m_buffer.data() + old, want);
    m_unread -= static_cast<std::int64_t>(got);
    m_buffer.resize(old + got);
    // 0x1A marks the end of a text file: nothing after it is read.
    std::size_t eof = m_buffer.find('\x1A', old);
    if (eof != std::string::npos) {
        m_buffer.resize(eof);
        m_atEnd = true;
    }
    if (got == 0) {
        m_atEnd = true;
    }
    return got > 0;
}

bool CStdioFile::ReadString(std::string& line) {
    line.clear();
    bool gotAny = false;
    std::size_t length = 0;  // of the whole line, beyond what is kept
    for (;;) {
        std::size_t lf = m_buffer.find('\n', m_readPos);
        std::size_t end = lf == std::string::npos ? m_buffer.size() : lf;
        if (end > m_readPos || lf != std::string::npos) {
            gotAny = true;
        }
        std::size_t room = kMaxTextLine > line.size() ? kMaxTextLine - line.size() : 0;
        line.append(m_buffer, m_readPos, std::min(room, end - m_readPos));
        length += end - m_readPos;
        if (lf != std::string::npos) {
            m_readPos = lf + 1;
            if (length == line.size() && !line.empty() && line.back() == '\r') {
                line.pop_back();  // CR LF
            }
            return true;
        }
        m_readPos = m_buffer.size();
        if (!FillBuffer()) {
            return gotAny;
        }
    }
}

void CStdioFile::WriteString(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            m_buffer += "\r\n";
        } else {
            m_buffer += c;
        }
    }
    if (m_buffer.size() >= kTextBufferSize) {
        Flush();
    }
}

void CStdioFile::Flush() {
    if (m_writing && m_file.IsOpen() && !m_buffer.empty()) {
        std::string pending;
        pending.swap(m_buffer);
        m_file.Write(pending.data(), pending.size());
    }
}

void CStdioFile::Close() {
    Flush();
    m_file.Close();
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

std::string FileHead(const std::string& path, std::size_t count) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        return {};
    }
    // No more than the file holds: most are a few bytes, or not there at all.
    count = std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(file.SizeAtOpen(), 0)));
    std::string head(count, '\0');
    std::size_t got = 0;
    try {
        while (got < count) {
            const std::size_t n = file.Read(head.data() + got, count - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
    } catch (const CFileException&) {
        return {};
    }
    head.resize(got);
    return head;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool IsRegularFile(const std::string& path, bool followLinks) {
    struct stat st;
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    return IsRegularFile(st);
}

}  // namespace zelto
