// The job driver's split side: defaults, destination folder, writers and summary boxes.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/job_driver.h"
#include "file_size_limit.h"
#include "platform/file.h"
#include "scripted_host.h"
#include "split/split_messages.h"
#include "temp_dir.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::ListDir;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;
using enum Answer;

// Runs ExecuteSplit with a scripted host on files in a temporary folder, and checks the return
// code, the box texts in order and the files left behind. A run checks names and sizes first, then
// cuts the pieces, then calls the writers of the batch file, list, checksum file and sh joiner. A
// split that fails leaves those four unwritten, while a writer refused or stopped with a box does
// not hold back the others. A write error is different: it leaves as a CFileException with no
// summary box. The constants here are the closing box of each stage.
const std::string kSplitFailed = "ファイルの分割に失敗しました。";
const std::string kBatchFailed = "Batファイルの作成に失敗しました。";
const std::string kListFailed = "Zltファイルの作成に失敗しました。";
// This text and the next spell "file" in half-width katakana, the three above in full-width. Boxes
// are compared as exact strings, so making the spelling uniform here breaks the tests.
const std::string kSumFailed = "ﾁｪｯｸｻﾑﾌｧｲﾙの作成に失敗しました。";
const std::string kShFailed = "shﾌｧｲﾙの作成に失敗しました。";

// The line for a batch file or list left out of a set whose name it cannot carry.
std::string LeftOut(const char* pattern, const char* name, const char* files,
                    const char* firstPiece) {
    return Format(pattern, {name, files, firstPiece});
}

TEST(SplitDriverTest, DefaultOptionsSplitIntoTheInputsFolderWithEveryWriter) {
    TempDir dir;
    ScriptedHost host;
    const std::string input = testing::PatternBytes(3000000);
    WriteFileBytes(dir / "REPORT.DOC", input);
    EXPECT_EQ(ExecuteSplit(host, dir / "REPORT.DOC", SplitOptions{}), 0);
    EXPECT_EQ(host.BoxTexts(), Names{});
    EXPECT_EQ(ListDir(dir.Path()),
              (Names{"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.DOC", "REPORT.bat", "REPORT.sh",
                     "REPORT.sha256", "REPORT.zlt"}));
    // The default piece size is 1457664 bytes: 3000000 bytes fill two pieces (2915328) and leave
    // 84672 for the third.
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.0"), input.substr(0, 1457664));
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.1"), input.substr(1457664, 1457664));
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.2"), input.substr(2 * 1457664));
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.2").size(), 84672u);
    // The list holds a marker line, the whole file's name, the number of pieces and then one piece
    // per line, in joining order, each line ended by CR LF.
    EXPECT_EQ(ReadFileBytes(dir / "REPORT.zlt"),
              "@zelto_zltfile\r\nREPORT.DOC\r\n3\r\nREPORT.0\r\nREPORT.1\r\nREPORT.2\r\n");
    EXPECT_TRUE(host.owner.enabled);
}

TEST(SplitDriverTest, WithNoFolderStoredThePiecesGoBesideTheInput) {
    // Only the text of the two paths decides the result, so the folders here are made up. A stored
    // folder of nothing but blanks counts as none, and a bare file name gives an empty
    // destination.
    struct Case {
        const char* cutPath;
        const char* input;
        const char* destination;
    } cases[] = {
        {"", "/w/REPORT.DOC", "/w/"},
        {"", "/w/README", "/w/"},
        {"", "/w/A.B.C", "/w/"},
        {"", "README", ""},
        {"", "rel/A.B", "rel/"},
        {"/out/", "/w/README", "/out/"},
        // A stored folder written without its closing '/' (by hand, by another tool) is tidied
        // as the pages store it, never glued to the input's name.
        {"/out", "/w/README", "/out/"},
        {" /out/ ", "/w/README", "/out/"},
        {"  ", "/w/README", "/w/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitDestination(c.cutPath, c.input), c.destination) << c.input;
    }

    TempDir dir;
    ScriptedHost host;
    SplitOptions options;
    options.cutSize = 1000;
    WriteFileBytes(dir / "README", std::string(1500, 'r'));
    // The pieces' stem ends at the first dot, not the last: A.B.C gives A.0, while README has no
    // dot and keeps its whole name. Both sets therefore fit in one folder without meeting.
    WriteFileBytes(dir / "A.B.C", std::string(500, 'a'));
    EXPECT_EQ(ExecuteSplit(host, dir / "README", options), 0);
    EXPECT_EQ(ExecuteSplit(host, dir / "A.B.C", options), 0);
    EXPECT_EQ(ListDir(dir.Path()),
              (Names{"A.0", "A.B.C", "A.bat", "A.sh", "A.sha256", "A.zlt", "README", "README.0",
                     "README.1", "README.bat", "README.sh", "README.sha256", "README.zlt"}));
    EXPECT_EQ(host.BoxTexts(), Names{});
}

TEST(SplitDriverTest, TheInputIsTrimmedAndABlankOneIsRefused) {
    TempDir dir;
    WriteFileBytes(dir / "IN.BIN", "data");
    // A blank input gives a single box and the result 1; unlike the later refusals, no
    // kSplitFailed box follows it.
    for (const char* blank : {"", "   ", " \t \n"}) {
        ScriptedHost host;
        EXPECT_EQ(ExecuteSplit(host, blank, SplitOptions{}), 1);
        EXPECT_EQ(host.BoxTexts(), Names{"ファイルが指定されてません。"});
    }
    ScriptedHost host;
    // The / binds tighter than the +, so the path is built first and the blanks end up around the
    // whole of it, not around the file name.
    EXPECT_EQ(ExecuteSplit(host, "  " + dir / "IN.BIN" + " \t", SplitOptions{}), 0);
    EXPECT_EQ(ListDir(dir.Path()),
              (Names{"IN.0", "IN.BIN", "IN.bat", "IN.sh", "IN.sha256", "IN.zlt"}));
}

TEST(SplitDriverTest, SummaryBoxesFollowTheJobsOwnBoxes) {
    struct Case {
        const char* what;
        const char* inputName;
        SplitOptions options;
        std::vector<Answer> answers;
        Names boxes;  // "PATH" stands for the input's path
        std::int32_t result;
        Names written;
    } cases[] = {
        {"a refused piece size",
         "IN.BIN",
         {"", 0},
         {},
         {"分割サイズが正しくありません。1 Byte 以上を指定してください。", kSplitFailed},
         1,
         {}},
        {"the user stops at the start",
         "IN.BIN",
         {"", 1000, 0, 1, 1},
         {No, Yes},
         {"分割を始めます。", "分割を中止してもよろしいですか?", kSplitFailed},
         1,
         {}},
        {"a name Windows cannot open: the batch file alone is left out, and said so",
         "A\"B.BIN",
         {"", 1000},
         {},
         {LeftOut(split_text::kLeftOutWindowsName, "A\"B.BIN", split_text::kLeftOutBatch,
                  "'DIR/A\"B.0'")},
         0,
         {"A\"B.0", "A\"B.sh", "A\"B.sha256", "A\"B.zlt"}},
        {"a name CP932 lacks still has its sh joiner",
         "A\u00E9\u20AC\U0001F600.BIN",
         {"", 1000, 0, 1, 0, 0, 0, 0, 1},
         {},
         {},
         0,
         {"A\u00E9\u20AC\U0001F600.0", "A\u00E9\u20AC\U0001F600.sh"}},
        {"both writers stopped by the user",
         "IN.BIN",
         {"", 1000, 0, 1, 1},
         {Yes, Yes, No, Yes, No, Yes},
         {"分割を始めます。", "PATH.0を作成します。", "復元用Batファイルを作成します",
          "復元用Batファイルの作成を中止してもよろしいですか?", kBatchFailed,
          "復元用Zltファイルを作成します", "復元用Zltファイルの作成を中止してもよろしいですか?",
          kListFailed},
         1,
         {"IN.0", "IN.sh", "IN.sha256"}},
        {"writers switched off by any value but 1",
         "IN.BIN",
         {"", 1000, 0, 1, 0, 2, 0, -1, 2},
         {},
         {},
         0,
         {"IN.0"}},
        {"only the list", "IN.BIN", {"", 1000, 0, 1, 0, 0, 1, 0, 0}, {}, {}, 0, {"IN.0", "IN.zlt"}},
        {"only the checksum file",
         "IN.BIN",
         {"", 1000, 0, 1, 0, 0, 0, 1, 0},
         {},
         {},
         0,
         {"IN.0", "IN.sha256"}},
        {"only the sh joiner",
         "IN.BIN",
         {"", 1000, 0, 1, 0, 0, 0, 0, 1},
         {},
         {},
         0,
         {"IN.0", "IN.sh"}},
        // A name the batch file and the list cannot carry: both are left out, the rest written.
        {"a colon: neither file can carry the name",
         "A:B.BIN",
         {"", 1000},
         {},
         {LeftOut(split_text::kLeftOutNotBare, "A:B.BIN", split_text::kLeftOutBoth, "DIR/A:B.0")},
         0,
         {"A:B.0", "A:B.sh", "A:B.sha256"}},
        {"a yen sign is a backslash in CP932",
         "¥100.BIN",
         {"", 1000},
         {},
         {LeftOut(split_text::kLeftOutNotBare, "¥100.BIN", split_text::kLeftOutBoth, "DIR/¥100.0")},
         0,
         {"¥100.0", "¥100.sh", "¥100.sha256"}},
        {"not UTF-8",
         "A\xFF.BIN",
         {"", 1000},
         {},
         {LeftOut(split_text::kLeftOutNotCp932, "A\xFF.BIN", split_text::kLeftOutBoth,
                  "DIR/A\xFF.0")},
         0,
         {"A\xFF.0", "A\xFF.sh", "A\xFF.sha256"}},
        {"a European name, with the recovery files",
         "Müller.pdf",
         {"", 300, 0, 1, 0, 1, 1, 1, 1, 0, 1},
         {},
         {LeftOut(split_text::kLeftOutNotCp932, "Müller.pdf", split_text::kLeftOutBoth,
                  "DIR/Müller.0")},
         0,
         {"Müller.0", "Müller.1", "Müller.2", "Müller.par2", "Müller.sh", "Müller.sha256",
          "Müller.vol0+1.par2"}},
        {"only the batch file asked for: left out alone",
         "A:B.BIN",
         {"", 1000, 0, 1, 0, 1, 0},
         {},
         {LeftOut(split_text::kLeftOutNotBare, "A:B.BIN", split_text::kLeftOutBatch, "DIR/A:B.0")},
         0,
         {"A:B.0", "A:B.sh", "A:B.sha256"}},
        {"only the list asked for: left out alone",
         "café.txt",
         {"", 1000, 0, 1, 0, 0, 1, 0, 0},
         {},
         {LeftOut(split_text::kLeftOutNotCp932, "café.txt", split_text::kLeftOutList,
                  "DIR/café.0")},
         0,
         {"café.0"}},
        {"a first piece whose name the shell would read as an option",
         "-x é.BIN",
         {"", 1000, 0, 1, 0, 1, 1, 0, 0},
         {},
         {LeftOut(split_text::kLeftOutNotCp932, "-x é.BIN", split_text::kLeftOutBoth,
                  "'DIR/-x é.0'")},
         0,
         {"-x é.0"}},
        {"no writers: the name does not matter",
         "A:B.BIN",
         {"", 1000, 0, 1, 0, 0, 0, 0, 0},
         {},
         {},
         0,
         {"A:B.0"}},
        {"the list would be the input",
         "IN.zlt",
         {"", 1000},
         {},
         {split_text::kOverwritesSource, "PATH.zlt", kSplitFailed},
         1,
         {}},
        {"the batch file would be the input, and would restore over itself: left out",
         "IN.bat",
         {"", 1000},
         {},
         {LeftOut(split_text::kLeftOutNamedLikeBatch, "IN.bat", split_text::kLeftOutBatch,
                  "DIR/IN.0")},
         0,
         {"IN.0", "IN.sh", "IN.sha256", "IN.zlt"}},
        {"the list would be the input, but no list is asked for",
         "IN.zlt",
         {"", 1000, 0, 1, 0, 1, 0},
         {},
         {},
         0,
         {"IN.0", "IN.bat", "IN.sh", "IN.sha256"}},
        {"the checksum file would be the input",
         "IN.sha256",
         {"", 1000},
         {},
         {split_text::kOverwritesSource, "PATH.sha256", kSplitFailed},
         1,
         {}},
        {"the sh joiner would be the input",
         "IN.sh",
         {"", 1000, 0, 1, 0, 0, 0, 0, 1},
         {},
         {split_text::kOverwritesSource, "PATH.sh", kSplitFailed},
         1,
         {}},
        {"only the sh joiner: a control character is refused first",
         "A\tB.BIN",
         {"", 1000, 0, 1, 0, 0, 0, 0, 1},
         {},
         {split_text::kNameHasControlChar, "A\tB.BIN", kSplitFailed},
         1,
         {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScriptedHost host;
        host.queue.assign(c.answers.begin(), c.answers.end());
        const std::string path = dir / c.inputName;
        WriteFileBytes(path, std::string(700, 'x'));
        EXPECT_EQ(ExecuteSplit(host, path, c.options), c.result) << c.what;
        Names expected;
        for (std::string box : c.boxes) {
            if (box.starts_with("PATH")) {
                box = dir / "IN" + box.substr(4);
            }
            if (std::size_t at = box.find("DIR/"); at != std::string::npos) {
                box.replace(at, 4, dir / "");
            }
            expected.push_back(box);
        }
        EXPECT_EQ(host.BoxTexts(), expected) << c.what;
        Names written = c.written;
        written.push_back(c.inputName);
        std::sort(written.begin(), written.end());
        EXPECT_EQ(ListDir(dir.Path()), written) << c.what;
    }
}

// The split, the batch file and the list all name the pieces past 999; the whole job shows the
// 999 box once, and every file is still written.
TEST(SplitDriverTest, TheTooManyBoxComesOnceForTheWholeJob) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "IN.BIN", std::string(1002, 'x'));
    SplitOptions options;
    // One byte per piece makes 1002 pieces, IN.0 to IN.1001, just enough to pass 999 in the split
    // and in each file that names the pieces.
    options.cutSize = 1;
    EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", options), 0);
    EXPECT_EQ(host.BoxTexts(), Names{"ファイルを999個以上に分割することはできません"});
    EXPECT_EQ(ReadFileBytes(dir / "IN.1001"), "x");
    const std::string list = ReadFileBytes(dir / "IN.zlt");
    EXPECT_TRUE(list.ends_with("IN.999\r\nIN.1000\r\nIN.1001\r\n"))
        << list.substr(list.size() - 40);
    // The last copy command appends the last piece to the file joined so far, so finding it shows
    // that the batch file goes on past 999 to the very end.
    EXPECT_NE(ReadFileBytes(dir / "IN.bat").find("copy /b IN.BIN+IN.1001 IN.BIN>NUL"),
              std::string::npos);
}

TEST(SplitDriverTest, TheNewWritersHaveSummaryBoxesOfTheirOwn) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "IN.BIN", "data");
    // Folders in the way: neither file can be created.
    std::filesystem::create_directory(dir / "IN.sha256");
    std::filesystem::create_directory(dir / "IN.sh");
    EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", SplitOptions{}), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{"Can't Create File", dir / "IN.sha256\n(フォルダです)", kSumFailed,
                     "Can't Create File", dir / "IN.sh\n(フォルダです)", kShFailed}));
}

// Names whose CP932 form reads back as other characters: the pieces take the form the list
// and the batch file give back, so that the set restores (as that form of the name).
TEST(SplitDriverTest, NamesThatCp932ReadsBackOtherwiseRestore) {
    // The first name goes through CP932 and comes back as the second. For example, the wave dash
    // in the first pair returns as the full-width tilde, so the pieces and the other set files
    // carry the tilde while the input on disk keeps its own name.
    struct Case {
        const char* name;
        const char* readBack;
    } cases[] = {
        {"a〜b", "a～b"}, {"a—b", "a―b"},  {"a−b", "a－b"}, {"a‖b", "a∥b"},
        {"a¢b", "a￠b"},  {"a£b", "a￡b"}, {"a¬b", "a￢b"}, {"a‾b", "a~b"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScriptedHost host;
        const std::string input = testing::PatternBytes(2500);
        WriteFileBytes(dir / (std::string(c.name) + ".txt"), input);
        SplitOptions options;
        options.cutSize = 1000;
        ASSERT_EQ(ExecuteSplit(host, dir / (std::string(c.name) + ".txt"), options), 0) << c.name;
        const std::string back = c.readBack;
        Names written{back + ".0",  back + ".1",      back + ".2",   back + ".bat",
                      back + ".sh", back + ".sha256", back + ".zlt", std::string(c.name) + ".txt"};
        std::sort(written.begin(), written.end());
        EXPECT_EQ(ListDir(dir.Path()), written) << c.name;
        // The checksum file and the sh joiner name the whole file as the list does, so that
        // `sha256sum -c` passes on what any of the joins rebuilds.
        const std::string sums = ReadFileBytes(dir / (back + ".sha256"));
        EXPECT_TRUE(sums.ends_with("  " + back + ".txt\n")) << c.name;
        EXPECT_NE(ReadFileBytes(dir / (back + ".sh")).find("\noutput='" + back + ".txt'\n"),
                  std::string::npos)
            << c.name;
        RestoreOptions restore;
        restore.pastePath = dir / "out/";
        std::filesystem::create_directory(dir / "out");
        // The three pieces are also placed in out/, the paste folder where the rebuilt file is
        // looked for, while the list is read from the folder of the split.
        for (const char* piece : {".0", ".1", ".2"}) {
            std::filesystem::copy_file(dir / (back + piece), dir / ("out/" + back + piece));
        }
        EXPECT_EQ(ExecuteRestore(host, dir / (back + ".zlt"), restore), 0) << c.name;
        EXPECT_EQ(ReadFileBytes(dir / ("out/" + back + ".txt")), input) << c.name;
        // The same host served the split and the restore, so this one check covers the boxes of
        // both jobs.
        EXPECT_EQ(host.BoxTexts(), Names{}) << c.name;
    }
}

// Blanks around the name given are dropped, unless a file has exactly that name: a name that
// really ends in a blank is split as it is, never swapped for the trimmed one.
TEST(SplitDriverTest, AFileWhoseNameEndsInABlankIsTakenAsItIs) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "a.txt", "plain");
    WriteFileBytes(dir / "a.txt ", "spacey");
    SplitOptions options;
    options.cutPath = dir / "out/";
    std::filesystem::create_directory(dir / "out");
    // A file with exactly this name exists, trailing blank included, so it must win over a.txt,
    // which stands beside it with other contents.
    ASSERT_EQ(ExecuteSplit(host, dir / "a.txt ", options), 0);
    EXPECT_EQ(ReadFileBytes(dir / "out/a.0"), "spacey");
    // No file has this name with the blanks around it, so the trimmed one is used. The run writes
    // the same out/a.0 again, and the exact match shows that the longer "spacey" was replaced
    // whole, with no byte left over.
    ASSERT_EQ(ExecuteSplit(host, "  " + dir / "a.txt" + " \t", options), 0);
    EXPECT_EQ(ReadFileBytes(dir / "out/a.0"), "plain");
}

// An input named like one of the set's own files, split into another folder: every join would
// rebuild it over its own list, batch file or piece, so nothing is created.
TEST(SplitDriverTest, AnInputNamedLikeAFileOfItsSetIsRefused) {
    struct Case {
        const char* name;
        const char* clash;
    } cases[] = {
        {"z.zlt", "z.zlt"}, {"s.sha256", "s.sha256"}, {"j.sh", "j.sh"},
        {"p.1", "p.1"},     {"p.2", "p.2"},  // the last piece
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScriptedHost host;
        std::filesystem::create_directory(dir / "out");
        WriteFileBytes(dir / c.name, std::string(2500, 'x'));
        SplitOptions options;
        options.cutSize = 1000;
        options.cutPath = dir / "out/";
        EXPECT_EQ(ExecuteSplit(host, dir / c.name, options), 1) << c.name;
        EXPECT_EQ(host.BoxTexts(), (Names{split_text::kSourceNameInSet,
                                          dir / (std::string("out/") + c.clash), kSplitFailed}))
            << c.name;
        EXPECT_EQ(ListDir(dir / "out"), Names{}) << c.name;
    }
    // A batch file whose restored file would have its own name is left out instead, so the
    // input x.bat is split, and restored from its list.
    {
        TempDir dir;
        ScriptedHost host;
        std::filesystem::create_directory(dir / "out");
        WriteFileBytes(dir / "x.bat", std::string(2500, 'x'));
        SplitOptions options;
        options.cutSize = 1000;
        options.cutPath = dir / "out/";
        EXPECT_EQ(ExecuteSplit(host, dir / "x.bat", options), 0);
        EXPECT_EQ(host.BoxTexts(),
                  Names{LeftOut(split_text::kLeftOutNamedLikeBatch, "x.bat",
                                split_text::kLeftOutBatch, (dir / "out/x.0").c_str())});
        EXPECT_EQ(ListDir(dir / "out"), (Names{"x.0", "x.1", "x.2", "x.sh", "x.sha256", "x.zlt"}));
    }
    // A number outside the run's pieces is no clash, the one after the last included.
    for (const char* name : {"p.3", "p.7"}) {
        TempDir dir;
        ScriptedHost host;
        WriteFileBytes(dir / name, std::string(2500, 'x'));
        SplitOptions options;
        options.cutSize = 1000;
        options.cutPath = dir / "out/";
        std::filesystem::create_directory(dir / "out");
        EXPECT_EQ(ExecuteSplit(host, dir / name, options), 0) << name;
        EXPECT_EQ(host.BoxTexts(), Names{}) << name;
    }
}

// The input shrinks while it is split: a failure, with neither batch file nor list.
TEST(SplitDriverTest, AnInputThatShrinksGetsNoBatchFileOrList) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "IN.BIN", std::string(2500, 'x'));
    host.onDrain = [&] { std::filesystem::resize_file(dir / "IN.BIN", 1200); };
    SplitOptions options;
    options.cutSize = 1000;
    EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", options), 1);
    EXPECT_EQ(
        host.BoxTexts(),
        (Names{std::string(split_text::kSourceChanged) + "\n" + dir / "IN.BIN", kSplitFailed}));
    EXPECT_EQ(ListDir(dir.Path()), (Names{"IN.0", "IN.1", "IN.BIN", "IN.zelto-unfinished"}));
}

TEST(SplitDriverTest, AFileErrorPassesOutWithNoSummaryBox) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "IN.BIN", std::string(1500, 'x'));
    SplitOptions options;
    options.cutSize = 1000;
    testing::FileSizeLimit limit(600);
    EXPECT_THROW(ExecuteSplit(host, dir / "IN.BIN", options), CFileException);
    EXPECT_EQ(host.BoxTexts(), Names{});
    EXPECT_EQ(host.viewsAlive, 0);
    EXPECT_TRUE(host.owner.enabled);
    EXPECT_FALSE(host.waitCursorOn);
    // Neither writer ran; what was written stays, and says the set is cut.
    EXPECT_EQ(ListDir(dir.Path()), (Names{"IN.0", "IN.BIN", "IN.zelto-unfinished"}));
}

// In English a file error that ends a split is reported there, with what it left: the files
// written whole and the one cut short.
TEST(SplitDriverTest, AFileErrorSaysWhatItLeftInEnglish) {
    SetLanguage(Language::English);
    struct Case {
        const char* what;
        rlim_t limit;
        const char* left;
    } cases[] = {
        {"in the first piece", 600, "Cut short: IN.0; nothing else was written."},
        {"in the sh joiner, the largest file beside the pieces", 3000,
         "Written: IN.0 to IN.1, IN.bat, IN.zlt, IN.sha256; cut short: IN.sh."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScriptedHost host;
        WriteFileBytes(dir / "IN.BIN", std::string(1500, 'x'));
        SplitOptions options;
        options.cutSize = 1000;
        {
            testing::FileSizeLimit limit(c.limit);
            EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", options), 1) << c.what;
        }
        ASSERT_FALSE(host.BoxTexts().empty()) << c.what;
        EXPECT_EQ(host.BoxTexts().back(), c.left) << c.what;
        EXPECT_EQ(host.viewsAlive, 0) << c.what;
    }
    SetLanguage(LanguageFromEnvironment());
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// A count of pieces: the size is the input's divided by it, rounded up; fewer pieces than asked
// only when the input is too small for them, and that is said before the first piece.
TEST(SplitDriverTest, ACountOfPiecesCutsEqualPiecesButTheLast) {
    struct Case {
        std::size_t inputSize;
        std::int32_t parts;
        std::vector<std::size_t> sizes;
        std::vector<std::string> boxes;
    } cases[] = {
        {1000, 3, {334, 334, 332}, {}},
        {999, 3, {333, 333, 333}, {}},
        {1000, 1, {1000}, {}},
        {4, 3, {2, 2}, {"ファイルが小さいため、3 個ではなく 2 個に分割します。"}},
        {2, 5, {1, 1}, {"ファイルが小さいため、5 個ではなく 2 個に分割します。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputSize) + " in " + std::to_string(c.parts));
        TempDir dir;
        ScriptedHost host;
        WriteFileBytes(dir / "D", testing::PatternBytes(c.inputSize));
        SplitOptions options;
        options.cutParts = c.parts;
        options.cutSize = 7;  // the stored size plays no part
        options.batFile = options.zltFile = options.sumFile = options.shFile = 0;
        EXPECT_EQ(ExecuteSplit(host, dir / "D", options), 0);
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        std::vector<std::size_t> sizes;
        for (std::size_t k = 0; testing::FileExists(dir / ("D." + std::to_string(k))); ++k) {
            sizes.push_back(ReadFileBytes(dir / ("D." + std::to_string(k))).size());
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

// A count far beyond the input's bytes: what will happen is said before the split's own boxes
// (the box for numbers past 999 among them).
TEST(SplitDriverTest, FewerPiecesAreSaidBeforeTheFirstPiece) {
    TempDir dir;
    ScriptedHost host;
    WriteFileBytes(dir / "D", testing::PatternBytes(1200));
    SplitOptions options;
    options.cutParts = 2147483647;
    options.batFile = options.zltFile = options.sumFile = options.shFile = 0;
    EXPECT_EQ(ExecuteSplit(host, dir / "D", options), 0);
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{
                  "ファイルが小さいため、2147483647 個ではなく 1200 個に分割します。",
                  split_text::kTooManyNumbers}));
    EXPECT_TRUE(testing::FileExists(dir / "D.1199"));
}

// Pieces larger than a stored size can be (1 TiB) are refused before the first one.
TEST(SplitDriverTest, TooFewPiecesForTheInputAreRefusedAhead) {
    TempDir dir;
    ScriptedHost host;
    {
        std::filesystem::path big = dir / "BIG";
        WriteFileBytes(big, "");
        std::filesystem::resize_file(big, std::uintmax_t{3} << 40);  // sparse: no disk used
    }
    SplitOptions options;
    options.cutParts = 2;
    EXPECT_EQ(ExecuteSplit(host, dir / "BIG", options), 1);
    EXPECT_EQ(
        host.BoxTexts(),
        (Names{"分割数が少なすぎます。分割ファイル 1 つの大きさが 1099511627776 Byte を超えます。",
               kSplitFailed}));
    EXPECT_EQ(ListDir(dir.Path()), Names{"BIG"});
}

// A stop the user chose says in English what happened and what is left; in Japanese it is the
// failure it always was. A split whose pieces are whole but whose files beside them are not all
// there says which files it wrote.
TEST(SplitDriverTest, AStopSaysWhatItLeftInEnglish) {
    SetLanguage(Language::English);
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        Names lastBoxes;
        Names written;
    } cases[] = {
        {"stopped at the start",
         {No, Yes},
         {"The split was stopped before the first piece; nothing was written."},
         {}},
        {"stopped before the second piece",
         {Yes, Yes, No, Yes},
         {"The split was stopped. The piece written so far, IN.0, stays, marked unfinished; no "
          "restore list or other file of the set was written beside it."},
         {"IN.0", "IN.zelto-unfinished"}},
        {"stopped before the fourth piece",
         {Yes, Yes, Yes, Yes, No, Yes},
         {"The split was stopped. The 3 pieces written so far (IN.0 to IN.2) stay, marked "
          "unfinished; no restore list or other file of the set was written beside them."},
         {"IN.0", "IN.1", "IN.2", "IN.zelto-unfinished"}},
        {"the batch file stopped: the rest is written, and named",
         {Yes, Yes, Yes, Yes, Yes, No, Yes, Yes},
         {"Creating the batch file was stopped; no batch file was written.",
          "Create the restore list?", "Written: IN.0 to IN.3, IN.zlt, IN.sha256, IN.sh."},
         {"IN.0", "IN.1", "IN.2", "IN.3", "IN.sh", "IN.sha256", "IN.zlt"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScriptedHost host;
        host.queue.assign(c.answers.begin(), c.answers.end());
        WriteFileBytes(dir / "IN.BIN", std::string(3500, 'x'));
        SplitOptions options;
        options.cutSize = 1000;
        options.message = 1;
        EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", options), 1) << c.what;
        const Names boxes = host.BoxTexts();
        ASSERT_GE(boxes.size(), c.lastBoxes.size()) << c.what;
        EXPECT_EQ(Names(boxes.end() - static_cast<std::ptrdiff_t>(c.lastBoxes.size()), boxes.end()),
                  c.lastBoxes)
            << c.what;
        Names written = c.written;
        written.push_back("IN.BIN");
        std::sort(written.begin(), written.end());
        EXPECT_EQ(ListDir(dir.Path()), written) << c.what;
    }
    // In Japanese the stop is the failure it always was, and nothing more is said.
    SetLanguage(Language::Japanese);
    TempDir dir;
    ScriptedHost host;
    host.Answers({Yes, Yes, No, Yes});
    WriteFileBytes(dir / "IN.BIN", std::string(3500, 'x'));
    SplitOptions options;
    options.cutSize = 1000;
    options.message = 1;
    EXPECT_EQ(ExecuteSplit(host, dir / "IN.BIN", options), 1);
    EXPECT_EQ(host.BoxTexts().back(), kSplitFailed);
    SetLanguage(LanguageFromEnvironment());
}

}  // namespace
}  // namespace zelto
