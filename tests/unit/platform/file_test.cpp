#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(TextFileTest, WritingEndsEveryLineInCrLf) {
    TempDir dir;
    const std::string path = dir / "out.txt";
    WriteFileBytes(path, "an older, longer content that must go");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate));
    file.WriteString("echo off\n");
    file.WriteString("\n");
    file.WriteString("a\rb\n");  // a lone CR is no line end and stays as it is
    file.WriteString("last\n");
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "echo off\r\n\r\na\rb\r\nlast\r\n");
}

TEST(TextFileTest, WritingMoreThanTheBufferKeepsEveryByteInOrder) {
    TempDir dir;
    const std::string path = dir / "big.txt";
    std::string expected;
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate));
    for (int i = 0; i < 20000; ++i) {
        std::string line = "line " + std::to_string(i);
        file.WriteString(line + "\n");
        expected += line + "\r\n";
    }
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), expected);
}

std::vector<std::string> ReadAllLines(const std::string& path, int extraReads) {
    CStdioFile file;
    EXPECT_TRUE(file.Open(path, CFile::modeRead));
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadString(line)) {
        lines.push_back(line);
    }
    // Past the end every read gives an empty line.
    EXPECT_EQ(line, "");
    for (int i = 0; i < extraReads; ++i) {
        line = "not touched";
        EXPECT_FALSE(file.ReadString(line));
        EXPECT_EQ(line, "");
    }
    return lines;
}

TEST(TextFileTest, ReadingEndsLinesAtCrLfOrLfAndTheFileAt0x1A) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"@zelto_zltfile\r\nDATA.LZH\r\n3\r\n", {"@zelto_zltfile", "DATA.LZH", "3"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\r\nb\nc", {"a", "b", "c"}},  // a last line without a line end
        {"\r\n\n", {"", ""}},
        {"  spaced  \r\n", {"  spaced  "}},  // nothing is trimmed
        {"a\r\nb\x1A"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"\x1A"
         "after\r\n",
         {}},
        {"\x83\x5C\r\n\x83\x5C\n", {"\x83\x5C", "\x83\x5C"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir / "in.txt";
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(ReadAllLines(path, 2), c.lines) << c.bytes;
    }
}

TEST(TextFileTest, LinesAcrossTheReadBufferComeWhole) {
    // Line ends and the end mark that fall on the edges of the 64 KiB read buffer.
    const std::size_t edge = 64 * 1024;
    struct Case {
        std::size_t firstLength;
        std::string tail;
    } cases[] = {
        {edge - 1,
         "\r\nnext\r\n"},  // CR is the last byte of the first fill, LF the first of the next
        {edge - 2, "\r\nnext\r\n"},
        {edge, "\r\nnext\r\n"},
        {edge * 3 + 5, "\nnext\n"},
        {edge + 3,
         "\r\nnext\x1A"
         "gone\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string first(c.firstLength, 'x');
        const std::string path = dir / "long.txt";
        WriteFileBytes(path, first + c.tail);
        std::vector<std::string> lines = ReadAllLines(path, 1);
        ASSERT_EQ(lines.size(), 2u) << c.firstLength;
        EXPECT_EQ(lines[0], first);
        EXPECT_EQ(lines[1], "next");
    }
}

TEST(TextFileTest, ALineBeyondTheLimitKeepsItsStartAndTheNextLineFollows) {
    // A file picked by mistake may hold no line end for gigabytes; memory stays bounded.
    TempDir dir;
    const std::string path = dir / "image.bin";
    WriteFileBytes(path, std::string(3 * kMaxTextLine + 7, 'x') + "\r\nnext\n");
    std::vector<std::string> lines = ReadAllLines(path, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(kMaxTextLine, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST(FileTest, OpenFailsQuietlyAndKeepsErrno) {
    TempDir dir;
    CFile file;
    errno = 0;
    EXPECT_FALSE(file.Open(dir / "missing", CFile::modeRead));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(dir / "no-folder/piece.0", CFile::modeCreate));
    EXPECT_EQ(errno, ENOENT);
    CStdioFile text;
    EXPECT_FALSE(text.Open(dir.Path(), CFile::modeCreate));
    EXPECT_EQ(errno, EISDIR);
    // A folder is no file to read either.
    EXPECT_FALSE(file.Open(dir.Path(), CFile::modeRead));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(text.Open(dir.Path(), CFile::modeRead));
    EXPECT_EQ(errno, EISDIR);
}

TEST(FileTest, BinaryFilesCopyEveryByte) {
    TempDir dir;
    const std::string bytes = testing::PatternBytes(700000, 3);
    {
        CFile out;
        ASSERT_TRUE(out.Open(dir / "data", CFile::modeCreate));
        out.Write(bytes.data(), bytes.size());
        out.Close();
    }
    CFile in;
    ASSERT_TRUE(in.Open(dir / "data", CFile::modeRead));
    std::string back(bytes.size() + 10, '\0');
    // A read asks for more than is left and gets the rest; then nothing.
    EXPECT_EQ(in.Read(back.data(), back.size()), bytes.size());
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    char more;
    EXPECT_EQ(in.Read(&more, 1), 0u);
}

// Runs `action`, expecting a CFileException for `operation` with `error` on `path`.
template <typename Action>
void ExpectFileError(Action action, const std::string& path, CFileException::Operation operation,
                     int error) {
    try {
        action();
        ADD_FAILURE() << "no CFileException for " << path;
    } catch (const CFileException& e) {
        EXPECT_EQ(e.Path(), path);
        EXPECT_EQ(e.GetOperation(), operation);
        EXPECT_EQ(e.Error(), error);
    }
}

TEST(FileTest, ReadWriteAndCloseErrorsRaiseCFileException) {
    TempDir dir;
    const std::string path = dir / "big";
    testing::FileSizeLimit limit(100);
    ExpectFileError(
        [&] {
            CFile file;
            ASSERT_TRUE(file.Open(path, CFile::modeCreate));
            const std::string bytes(300, 'x');
            file.Write(bytes.data(), bytes.size());
        },
        path, CFileException::Operation::Write, EFBIG);
    // Text files write at Close at the latest: a write error is not lost there.
    ExpectFileError(
        [&] {
            CStdioFile file;
            ASSERT_TRUE(file.Open(path, CFile::modeCreate));
            file.WriteString(std::string(300, 'x') + "\n");
            file.Close();
        },
        path, CFileException::Operation::Write, EFBIG);
    // Our own memory at address 0 opens but cannot be read.
    ExpectFileError(
        [&] {
            CFile unreadable;
            ASSERT_TRUE(unreadable.Open("/proc/self/mem", CFile::modeRead));
            char byte;
            unreadable.Read(&byte, 1);
        },
        "/proc/self/mem", CFileException::Operation::Read, EIO);
}

TEST(FileTest, AnUnwritableTextFileLeftUnclosedDoesNotThrowFromItsDestructor) {
    TempDir dir;
    testing::FileSizeLimit limit(10);
    EXPECT_NO_THROW({
        CStdioFile file;
        ASSERT_TRUE(file.Open(dir / "big", CFile::modeCreate));
        file.WriteString(std::string(100, 'x') + "\n");
    });
}

// What each kind of existing name does to an open: only regular files are read or written,
// nothing waits, and nothing is written through a link.
TEST(FileTest, OnlyRegularFilesOpenAndNothingIsWrittenThroughALink) {
    TempDir dir;
    WriteFileBytes(dir / "outside", "outside");
    WriteFileBytes(dir / "plain", "old content");
    std::filesystem::create_symlink(dir / "outside", dir / "link");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string name;
        bool reads;
        int readError;
        bool creates;
        int createError;
    } cases[] = {
        {"plain", true, 0, true, 0},
        {"link", true, 0, false, ELOOP},  // read through, never written through
        {"dangling", false, ENOENT, false, ELOOP},
        {"zero", false, kNotRegularFile, false, ELOOP},
        {"fifo", false, kNotRegularFile, false, kNotRegularFile},
        {"/dev/null", false, kNotRegularFile, false, kNotRegularFile},
        {"folder", false, EISDIR, false, EISDIR},
    };
    for (const Case& c : cases) {
        const std::string path = c.name[0] == '/' ? c.name : dir / c.name;
        CFile file;
        errno = 0;
        EXPECT_EQ(file.Open(path, CFile::modeRead), c.reads) << c.name;
        EXPECT_EQ(errno, c.reads ? 0 : c.readError) << c.name;
        file.Close();
        errno = 0;
        EXPECT_EQ(file.Open(path, CFile::modeCreate), c.creates) << c.name;
        EXPECT_EQ(errno, c.creates ? 0 : c.createError) << c.name;
        file.Close();
    }
    EXPECT_EQ(ReadFileBytes(dir / "outside"), "outside");
    EXPECT_EQ(ReadFileBytes(dir / "plain"), "");
    EXPECT_FALSE(testing::FileExists(dir / "nowhere"));
    // Pieces and lists are read with noFollow: a link, even to a regular file, is refused.
    for (const char* name : {"link", "dangling", "zero"}) {
        CFile file;
        errno = 0;
        EXPECT_FALSE(file.Open(dir / name, CFile::modeRead | CFile::noFollow)) << name;
        EXPECT_EQ(errno, ELOOP) << name;
    }
    CFile plain;
    EXPECT_TRUE(plain.Open(dir / "plain", CFile::modeRead | CFile::noFollow));
}

// A text file is read no further than the size it had when opened: /proc/self/status is a
// "regular" file of size 0 that reads a page of text, and others of its kind read for ever.
TEST(TextFileTest, ReadingStopsAtTheSizeAtOpen) {
    CStdioFile liar;
    ASSERT_TRUE(liar.Open("/proc/self/status", CFile::modeRead));
    std::string line = "x";
    EXPECT_FALSE(liar.ReadString(line));
    EXPECT_EQ(line, "");
}

// Every file created replaces the name with a new file: one of ours keeps its mode, and another
// user's file, which a shared sticky folder keeps us from unlinking, is refused, never written
// into (it was: the other user read our piece, or rewrote our sh joiner).
TEST(FileTest, CreatingGivesANewFileAndNeverWritesIntoAnotherUsersFile) {
    TempDir dir;
    WriteFileBytes(dir / "ours", "old");
    ASSERT_EQ(::chmod((dir / "ours").c_str(), 0640), 0);
    CFile old;  // held open, so the old file stays to be looked at
    ASSERT_TRUE(old.Open(dir / "ours", CFile::modeRead));
    CFile file;
    ASSERT_TRUE(file.Open(dir / "ours", CFile::modeCreate));
    file.Write("new", 3);
    file.Close();
    char bytes[4] = {};
    EXPECT_EQ(old.Read(bytes, 3), 3u);
    EXPECT_STREQ(bytes, "old");
    struct stat after;
    ASSERT_EQ(::stat((dir / "ours").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);

    // As root, the planted files are root's and the check runs as nobody; a user who is not
    // root cannot plant another user's file, and the check is the same on their own.
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir((dir / "mine").c_str(), 0755), 0);
    for (const char* planted : {"shared/P.0", "mine/P.0"}) {
        WriteFileBytes(dir / planted, "");
        ASSERT_EQ(::chmod((dir / planted).c_str(), 0666), 0);
    }
    if (root) {
        ASSERT_EQ(::chown((dir / "mine").c_str(), kNobody, kNobody), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        CFile shared, mine;
        const bool refused = !shared.Open(dir / "shared/P.0", CFile::modeCreate) && errno == EPERM;
        const bool created = mine.Open(dir / "mine/P.0", CFile::modeCreate);
        ::_exit(refused == root && created ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat planted;
    ASSERT_EQ(::stat((dir / "mine/P.0").c_str(), &planted), 0);
    // Our new file in our folder: the other user's 0666 lends its mode to nobody.
    EXPECT_EQ(planted.st_uid, root ? kNobody : ::geteuid());
    EXPECT_EQ(planted.st_mode & 0002, root ? 0u : 0002u);
}

// The temporary file that will replace a file keeps the mode of the file it replaces when that
// file is ours (a 0600 file's content is never readable by others), and takes the mode a new file
// gets when it is another user's: their 0666 lends its mode to nobody.
TEST(ReplacingFileTest, TakesTheModeOfOurOwnFileOnlyNeverAnotherUsers) {
    ASSERT_EQ(::geteuid(), 0u) << "needs root, to make another user's file";
    const mode_t mask = ::umask(022);
    struct Case {
        uid_t owner;
        mode_t mode;
        mode_t expected;
    } cases[] = {
        {0, 0600, 0600},
        {0, 0640, 0640},
        {65534, 0666, 0666 & ~mode_t{022}},
        {65534, 0600, 0666 & ~mode_t{022}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        WriteFileBytes(dir / "OUT", "old");
        ASSERT_EQ(::chown((dir / "OUT").c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod((dir / "OUT").c_str(), c.mode), 0);
        CReplacingFile file;
        ASSERT_TRUE(file.Create(dir.Path(), dir / "OUT"));
        struct stat status;
        ASSERT_EQ(::fstat(file.File().Descriptor(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.expected);
    }
    ::umask(mask);
}

TEST(FileTest, CreatingOverAHardLinkGivesTheNameAFileOfItsOwn) {
    TempDir dir;
    WriteFileBytes(dir / "kept", "the other name's content");
    std::filesystem::create_hard_link(dir / "kept", dir / "piece");
    CFile file;
    ASSERT_TRUE(file.Open(dir / "piece", CFile::modeCreate));
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir / "piece"), "new");
    EXPECT_EQ(ReadFileBytes(dir / "kept"), "the other name's content");
    EXPECT_FALSE(SameFile(dir / "piece", dir / "kept"));
}

TEST(FileTest, ErrorMessageNamesTheFileAndTheReason) {
    CFileException error("/out/DATA.001", CFileException::Operation::Write, ENOSPC);
    const std::string message = FileErrorMessage(error);
    EXPECT_NE(message.find("ファイルの書き込みに失敗しました。"), std::string::npos) << message;
    EXPECT_NE(message.find("/out/DATA.001"), std::string::npos) << message;
    EXPECT_NE(message.find("ディスクの空き容量が足りません"), std::string::npos) << message;
    CFileException readError("/in/dir", CFileException::Operation::Read, EISDIR);
    EXPECT_NE(FileErrorMessage(readError).find("ファイルの読み込みに失敗しました。"),
              std::string::npos);
}

TEST(FileTest, SizesAre64Bit) {
    TempDir dir;
    const std::string path = dir / "sparse";
    WriteFileBytes(path, "");
    const std::int64_t size = (std::int64_t{1} << 32) + 1000;  // past 4 GiB, nothing written
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    EXPECT_EQ(FileSize(path), size);
    EXPECT_EQ(FileSize(dir / "missing"), -1);
}

TEST(FileTest, SameFileFollowsLinks) {
    TempDir dir;
    WriteFileBytes(dir / "a", "a");
    WriteFileBytes(dir / "b", "a");
    std::filesystem::create_symlink(dir / "a", dir / "link");
    std::filesystem::create_hard_link(dir / "a", dir / "hard");
    EXPECT_TRUE(SameFile(dir / "a", dir / "a"));
    EXPECT_TRUE(SameFile(dir / "a", dir / "link"));
    EXPECT_TRUE(SameFile(dir / "hard", dir / "a"));
    EXPECT_TRUE(SameFile(dir / "a", dir.Path() + "./a"));
    EXPECT_FALSE(SameFile(dir / "a", dir / "b"));
    EXPECT_FALSE(SameFile(dir / "a", dir / "missing"));
    EXPECT_FALSE(SameFile(dir / "missing", dir / "missing"));
}

}  // namespace
}  // namespace zelto
