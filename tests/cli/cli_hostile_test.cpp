// zelto-cli as a careless or hostile user meets it: closed and broken standard descriptors,
// links, FIFOs and devices where files are expected, and restore lists that carry escapes.
// Nothing here may wait: every FIFO case ends as soon as the run looks at the FIFO.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cli_fixture.h"
#include "traced_child.h"

namespace zelto::testing {

namespace {

using Names = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliHostileTest : public CliTest {
  protected:
    // D.bin of 2500 pattern bytes in the data folder, split into 1000-byte pieces by a normal
    // run, so that D.zlt and D.0..D.2 are there to restore.
    void MakeSet() {
        WriteFileBytes(Data("D.bin"), m_input);
        ASSERT_EQ(Run({"split", "-q", "-b", "1000", Data("D.bin")}).status, 0);
        std::filesystem::create_directory(Data("out"));
    }

    const std::string m_input = PatternBytes(2500);
};

// A closed standard descriptor must not be taken by a data file: the questions, the 999 box
// and the summary would be written into the pieces or into the rebuilt file.
TEST_F(CliHostileTest, ClosedStandardDescriptorsNeverReachTheData) {
    struct Case {
        const char* what;
        CliStart start;
    } cases[] = {
        {"stdin and stderr", {true, false, true}},
        {"stdout and stderr", {false, true, true}},
        {"all three", {true, true, true}},
        {"stderr", {false, false, true}},
    };
    WriteFileBytes(Data("D.bin"), m_input);
    for (const Case& c : cases) {
        std::filesystem::remove_all(Data("out"));
        std::filesystem::create_directory(Data("out"));
        // Every piece numbered 1000 and more shows the 999 box; --confirm -y asks questions.
        CliResult split = Run({"split", "-q", "-y", "--confirm", "-b", "1000", "--first", "1000",
                               "-d", Data("out"), Data("D.bin")},
                              c.start);
        EXPECT_EQ(split.status, 0) << c.what;
        EXPECT_EQ(ReadFileBytes(Data("out/D.1000")) + ReadFileBytes(Data("out/D.1001")) +
                      ReadFileBytes(Data("out/D.1002")),
                  m_input)
            << c.what;
        std::filesystem::create_directory(Data("out/r"));
        CliResult restore = Run(
            {"restore", "-q", "-y", "--confirm", "-d", Data("out/r/"), Data("out/D.zlt")}, c.start);
        EXPECT_EQ(restore.status, 1) << c.what;  // the pieces are not in out/r
        for (const char* piece : {"D.1000", "D.1001", "D.1002"}) {
            std::filesystem::copy_file(Data("out/") + piece, Data("out/r/") + piece);
        }
        restore = Run({"restore", "-q", "-y", "--confirm", "-d", Data("out/r/"), Data("out/D.zlt")},
                      c.start);
        EXPECT_EQ(restore.status, 0) << c.what;
        EXPECT_EQ(ReadFileBytes(Data("out/r/D.bin")), m_input) << c.what;
    }
}

// Standard input or output that is the job's data and was closed is a failure, as a read or a
// write on a closed descriptor is, never an empty stream or bytes sent nowhere with success.
TEST_F(CliHostileTest, AClosedStreamIsAFailureNotAnEmptyOne) {
    MakeSet();
    CliStart closedIn;
    closedIn.closeIn = true;
    closedIn.language = "en";
    CliResult split = Run({"split", "-q", "-b", "1000", "-", Data("out/S")}, closedIn);
    EXPECT_EQ(split.status, 1);
    EXPECT_TRUE(Has(split.err, "Bad file descriptor")) << split.err;
    EXPECT_EQ(ListDir(Data("out")), Names{});
    CliStart closedOut;
    closedOut.closeOut = true;
    closedOut.language = "en";
    CliResult restore = Run({"restore", "-q", "--stdout", Data("D.zlt")}, closedOut);
    EXPECT_EQ(restore.status, 1);
    EXPECT_TRUE(Has(restore.err, "Bad file descriptor")) << restore.err;
}

// A broken stderr (a reader that went away) loses the messages, never the run.
TEST_F(CliHostileTest, ABrokenStderrDoesNotEndTheSplit) {
    WriteFileBytes(Data("D.bin"), m_input);
    CliStart start;
    start.brokenErr = true;
    CliResult result = Run({"split", "-y", "-b", "1000", "--first", "1000", Data("D.bin")}, start);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ListDir(Data()),
              (Names{"D.1000", "D.1001", "D.1002", "D.bat", "D.bin", "D.sh", "D.sha256", "D.zlt"}));
}

// Names a split would write to that are no plain new or regular file. Nothing is written
// through a link or into a FIFO or device, and nothing waits.
TEST_F(CliHostileTest, ASplitWritesThroughNoLinkAndIntoNoSpecialFile) {
    struct Case {
        const char* what;
        const char* name;  // in out/
        char kind;         // 's' a symbolic link to ../ext, 'h' a hard link of it, 'f' a FIFO
        int status;
        // The refusal, one line naming the file with the system's reason; "" for none.
        const char* reason;
    } cases[] = {
        {"a piece that is a symbolic link", "D.0", 's', 1, "シンボリックリンクです"},
        {"a later piece that is a symbolic link", "D.2", 's', 1, "シンボリックリンクです"},
        {"a batch file that is a symbolic link", "D.bat", 's', 1, "シンボリックリンクです"},
        {"a list that is a symbolic link", "D.zlt", 's', 1, "シンボリックリンクです"},
        {"a piece that is a FIFO", "D.1", 'f', 1, "通常のファイルではありません"},
        {"a list that is a FIFO", "D.zlt", 'f', 1, "通常のファイルではありません"},
        {"a piece that is a hard link", "D.1", 'h', 0, ""},
        {"a list that is a hard link", "D.zlt", 'h', 0, ""},
    };
    WriteFileBytes(Data("D.bin"), m_input);
    std::filesystem::create_directory(Data("ext"));
    for (const Case& c : cases) {
        std::filesystem::remove_all(Data("out"));
        std::filesystem::create_directory(Data("out"));
        WriteFileBytes(Data("ext/v"), "outside the folder");
        const std::string name = Data("out/") + c.name;
        if (c.kind == 's') {
            std::filesystem::create_symlink("../ext/v", name);
        } else if (c.kind == 'h') {
            std::filesystem::create_hard_link(Data("ext/v"), name);
        } else {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        }
        CliResult result = Run({"split", "-q", "-b", "1000", "-d", Data("out"), Data("D.bin")});
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        EXPECT_EQ(ReadFileBytes(Data("ext/v")), "outside the folder") << c.what;
        if (*c.reason != '\0') {
            const std::string said =
                "zelto-cli: '" + name + "' を作成できません: " + c.reason + "\n";
            EXPECT_TRUE(Has(result.err, said)) << c.what << "\n" << result.err;
        } else {
            EXPECT_EQ(ReadFileBytes(Data("out/D.0")) + ReadFileBytes(Data("out/D.1")) +
                          ReadFileBytes(Data("out/D.2")),
                      m_input)
                << c.what;
        }
    }
}

// What a restore reads and writes must be regular files: a FIFO never holds the run, a device
// never feeds it endless bytes.
TEST_F(CliHostileTest, ARestoreReadsAndWritesOnlyRegularFiles) {
    MakeSet();
    struct Case {
        const char* what;
        const char* name;    // in out/, made before the run
        const char* target;  // a symbolic link to this, or null for a FIFO
        const char* list;
        int status;
        const char* box;
    } cases[] = {
        {"a piece that is a FIFO", "D.1", nullptr, "D.zlt", 1,
         "D.1' を開けません: 通常のファイルではありません"},
        {"a piece that is a link to /dev/zero", "D.1", "/dev/zero", "D.zlt", 1,
         "D.1' を開けません: シンボリックリンクです"},
        {"an output name that is a FIFO", "D.bin", nullptr, "D.zlt", 1,
         "復元先ファイルが作れません"},
        {"a list that is a device", "", nullptr, "/dev/zero", 1, "Zltファイルが開けません"},
        {"a list that is a FIFO", "L.zlt", nullptr, "out/L.zlt", 1, "Zltファイルが開けません"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Data("out"));
        std::filesystem::create_directory(Data("out"));
        for (const char* piece : {"D.0", "D.1", "D.2"}) {
            if (std::string(piece) != c.name) {
                std::filesystem::copy_file(Data(piece), Data("out/") + piece);
            }
        }
        const std::string name = Data("out/") + c.name;
        if (*c.name && c.target) {
            std::filesystem::create_symlink(c.target, name);
        } else if (*c.name) {
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        }
        const std::string list = c.list[0] == '/' ? std::string(c.list) : Data(c.list);
        CliResult result = Run({"restore", "-q", "-d", Data("out/"), list});
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        EXPECT_TRUE(Has(result.err, c.box)) << c.what << "\n" << result.err;
    }
    // The output name as a hard link: the other name keeps its content.
    std::filesystem::remove_all(Data("out"));
    std::filesystem::create_directory(Data("out"));
    for (const char* piece : {"D.0", "D.1", "D.2"}) {
        std::filesystem::copy_file(Data(piece), Data("out/") + piece);
    }
    WriteFileBytes(Data("kept"), "kept");
    std::filesystem::create_hard_link(Data("kept"), Data("out/D.bin"));
    EXPECT_EQ(Run({"restore", "-q", "-d", Data("out/"), Data("D.zlt")}).status, 0);
    EXPECT_EQ(ReadFileBytes(Data("out/D.bin")), m_input);
    EXPECT_EQ(ReadFileBytes(Data("kept")), "kept");
}

// Whether the process `pid` has a file open in `folder` that is none of `names`: the file a
// restore is building, whatever it is called.
bool HasOtherFileOpenIn(pid_t pid, const std::string& folder, const Names& names) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind(folder, 0) == 0 &&
            std::find(names.begin(), names.end(), target.substr(folder.size())) == names.end()) {
            return true;
        }
    }
    return false;
}

// A restore from the list, and a join from the first piece, killed outright (SIGKILL, which no
// handler sees) while the file is half written: the folder is left exactly as it was, with no
// hidden unfinished file in it, since the file being built has no name until it is complete.
TEST_F(CliHostileTest, ARestoreKilledMidwayLeavesNoFileBehind) {
    MakeSet();
    const Names before = ListDir(Data());
    for (const std::string& start : {Data("D.zlt"), Data("D.0")}) {
        SCOPED_TRACE(start);
        CliStart traced;
        traced.traced = true;
        CliProcess run(m_root.Path(), {"restore", "-q", "-y", start}, traced);
        ASSERT_TRUE(HoldAtCall(run.Pid(), {SYS_pwrite64, SYS_write, SYS_copy_file_range}));
        while (!HasOtherFileOpenIn(run.Pid(), Data(), before)) {
            ASSERT_GE(RunTracedToNextCall(run.Pid()), 0) << "ended before writing";
        }
        ::kill(run.Pid(), SIGKILL);
        run.Wait();
        EXPECT_EQ(ListDir(Data()), before);
    }
}

// Escapes in a list's names are refused as names and reach the terminal only escaped.
TEST_F(CliHostileTest, ControlCharactersInAListAreRefusedAndShownEscaped) {
    struct Case {
        const char* what;
        std::string list;
        const char* box;
        std::string shown;
    } cases[] = {
        {"a piece name that retitles the terminal",
         "@zelto_zltfile\r\nOUT.bin\r\n1\r\nD\x1B]0;owned\x07.0\r\n", "復元元ファイルが開けません",
         "D\\x1B]0;owned\\x07.0"},
        {"an output name that recolours the terminal", "@zelto_zltfile\r\n\x1B[31mOUT\r\n0\r\n",
         "復元先ファイルが作れません", "\\x1B[31mOUT"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(Data("L.zlt"), c.list);
        CliResult result = Run({"restore", "-q", Data("L.zlt")});
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_TRUE(Has(result.err, "zelto-cli: " + std::string(c.box) + ": '" + Data() + c.shown))
            << c.what << "\n"
            << result.err;
        EXPECT_FALSE(Has(result.err, "\x1B")) << c.what;
        EXPECT_FALSE(Has(result.err, "\x07")) << c.what;
        for (const std::string& name : ListDir(Data())) {
            EXPECT_FALSE(Has(name, "\x1B")) << c.what;
        }
        std::filesystem::remove(Data("OUT.bin"));
    }
}

// A folder path with escapes in it is shown escaped too.
TEST_F(CliHostileTest, APathFromTheCommandLineIsShownEscaped) {
    CliResult result = Run({"restore", "-q", Data("\x1B[2Jmissing.zlt")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "'" + Data() + "'$'\\033''[2Jmissing.zlt'")) << result.err;
    EXPECT_FALSE(Has(result.err, "\x1B"));
}

// A stored folder is text from a file, shown escaped as well.
TEST_F(CliHostileTest, StoredFoldersAreShownEscaped) {
    std::filesystem::create_directory(Data("a\x1B[31mb"));
    ASSERT_EQ(Run({"settings", "set", "Cut.CutPath=" + Data("a\x1B[31mb")}).status, 0);
    CliResult result = Run({"settings", "show"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Has(result.out, "Cut.CutPath=" + Data("a\\x1B[31mb/ (stored)"))) << result.out;
    EXPECT_FALSE(Has(result.out, "\x1B"));
}

TEST_F(CliHostileTest, AFirstNumberWithNoRoomForThePiecesIsNamedAsTheCause) {
    WriteFileBytes(Data("D.bin"), m_input);
    CliResult result = Run({"split", "-q", "-b", "1000", "--first", "2147483647", Data("D.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "最初の番号が大きすぎます。")) << result.err;
    EXPECT_FALSE(Has(result.err, "分割サイズを指定してください")) << result.err;
    EXPECT_EQ(ListDir(Data()), Names{"D.bin"});
}

}  // namespace

}  // namespace zelto::testing
