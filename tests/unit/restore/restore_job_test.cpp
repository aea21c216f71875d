/*
 * Runs CRestoreJob on real files in a temporary folder, with a ScriptedHost that answers its boxes
 * and records what the job shows. A test writes the pieces and the list, runs the job, then
 * compares the return value, the box texts and the bytes of the rebuilt file. Where a run must be
 * refused or stopped, a snapshot of the folder taken just before it has to equal one taken after.
 * The folder and the host live as long as the test, so a loop over cases clears the recorded boxes
 * and removes an earlier output before it goes on. The round trip gets its pieces and list from
 * CSplitJob instead, which ties the two jobs to one list format.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/file.h"
#include "restore/restore_job.h"
#include "restore/restore_messages.h"
#include "restore_test_support.h"
#include "split/split_job.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;
namespace text = restore_text;

// Shares one folder, one host and three known pieces among the tests. Nothing is written in
// advance: a test that calls neither WritePieces nor WriteList starts from an empty folder.
class RestoreJobTest : public ::testing::Test {
  protected:
    void Write(const std::string& name, const std::string& bytes) {
        WriteFileBytes(dir / name, bytes);
    }
    // The list always gets the name DATA.zlt, so a second call replaces the first list. A snapshot
    // must therefore be taken after this call, or it would differ by the list alone.
    void WriteList(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
        Write("DATA.zlt", ListBytes(lines, lineEnd));
    }
    // DATA.000, DATA.001, DATA.002 holding a, b, c.
    void WritePieces() {
        Write("DATA.000", a);
        Write("DATA.001", b);
        Write("DATA.002", c);
    }
    // The list's path serves as the destination too, so pieces and output are looked for in the
    // list's own folder. Only a confirmEach of 1 makes the job ask before its steps; the default 0
    // runs without questions.
    std::int32_t Run(std::int32_t confirmEach = 0) {
        CRestoreJob job(host, dir / "DATA.zlt", dir / "DATA.zlt", confirmEach);
        return job.Restore();
    }
    std::string Output() const { return ReadFileBytes(dir / "DATA.LZH"); }
    // Holds after a refused, stopped or failed run as much as after a good one: no view left, the
    // owner window usable again, and the wait cursor off. It looks at the fixture's host only, so
    // a test with a host of its own has to repeat these checks.
    void ExpectWindowGone() const {
        EXPECT_EQ(host.viewsAlive, 0);
        EXPECT_TRUE(host.owner.enabled);
        EXPECT_FALSE(host.waitCursorOn);
    }

    TempDir dir;
    ScriptedHost host;
    // Short and readable, so that a failure shows which piece went where.
    const std::string a = std::string(100, 'a');
    const std::string b = std::string(200, 'b');
    const std::string c = "ccc";
    // The lines are the magic, the output's name, the piece count, then the pieces. Tests copy
    // this list and spoil one line by index: 0 for the magic, 1 for the output, 2 for the count
    // and 4 for the middle piece.
    const std::vector<std::string> threePieces = {"@zelto_zltfile", "DATA.LZH", "3",
                                                  "DATA.000",       "DATA.001", "DATA.002"};
};

TEST(RestoreRoundTripTest, RebuildsWhatSplitCut) {
    // The sizes sit on the edges of the cutting: a single piece of one byte, two pieces of exactly
    // one copy buffer, and two full pieces with 5 bytes over. The last case makes 143 pieces, 142
    // of 7 bytes and one of 6. Numbered from 1 without padding, their names do not sort in piece
    // order (DATA.10 comes before DATA.2), so only the order of the list gives the input back.
    struct Case {
        std::size_t inputSize;
        std::int32_t pieceSize, firstNumber, noZeroPad;
    } cases[] = {
        {1, 1, 0, 0},
        {2 * kCopyBufferSize, static_cast<std::int32_t>(kCopyBufferSize), 0, 0},
        {2 * 1457664 + 5, 1457664, 0, 0},
        {1000, 7, 1, 1},
    };
    for (const Case& c : cases) {
        for (const char* lineEnd : {"\r\n", "\n"}) {
            SCOPED_TRACE(std::to_string(c.inputSize) + "/" + std::to_string(c.pieceSize) +
                         (lineEnd[0] == '\n' ? " LF" : " CR LF"));
            TempDir dir;
            // The input stays in its own folder, so the restore cannot be handed the original by
            // mistake: the file of that name beside the pieces holds only x's before the run.
            fs::create_directory(dir / "in");
            fs::create_directory(dir / "out");
            const std::string input = PatternBytes(c.inputSize, 7);
            WriteFileBytes(dir / "in/DATA.LZH", input);
            // A longer file of the output's name is emptied first.
            WriteFileBytes(dir / "out/DATA.LZH", std::string(c.inputSize + 100, 'x'));
            ScriptedHost host;
            CSplitJob split(host, dir / "in/DATA.LZH", dir / "out/", c.pieceSize, c.firstNumber,
                            c.noZeroPad, 0);
            ASSERT_EQ(split.Split(), 0);
            ASSERT_EQ(split.WriteRestoreList(), 0);
            // With each CR removed, the list the split wrote has bare LF line ends, which the
            // restore has to read just as well.
            if (lineEnd[0] == '\n') {
                std::string list = ReadFileBytes(dir / "out/DATA.zlt");
                std::erase(list, '\r');
                WriteFileBytes(dir / "out/DATA.zlt", list);
            }

            CRestoreJob restore(host, dir / "out/DATA.zlt", dir / "out/DATA.zlt", 0);
            EXPECT_EQ(restore.Restore(), 0);
            // The old file was 100 bytes longer than the input, so any tail of it left behind
            // would show here. Comparing inside EXPECT_TRUE keeps a failure from printing
            // megabytes of bytes.
            EXPECT_TRUE(ReadFileBytes(dir / "out/DATA.LZH") == input);
            EXPECT_TRUE(host.boxes.empty());
        }
    }
}

TEST_F(RestoreJobTest, ShowsEachPieceInTheProgressWindow) {
    WritePieces();
    WriteList(threePieces);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Output(), a + b + c);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.statusTexts, (std::vector<std::string>{
                                    "DATA.000 を復元中 ---> DATA.LZH",
                                    "DATA.001 を復元中 ---> DATA.LZH",
                                    "DATA.002 を復元中 ---> DATA.LZH",
                                }));
    // An assertion that ends the test, because front() and back() below are undefined on an empty
    // log.
    ASSERT_FALSE(host.progressLog.empty());
    EXPECT_EQ(host.progressLog.front(), "create 作業中・・・");
    // Only the presence of the range is checked, not its place in the log; 3 is the number of
    // pieces.
    EXPECT_NE(std::find(host.progressLog.begin(), host.progressLog.end(), "range 0 3"),
              host.progressLog.end());
    EXPECT_EQ(host.progressLog.back(), "destroy");
    EXPECT_EQ(host.owner.log, (std::vector<std::string>{"disable", "enable"}));
    EXPECT_GE(host.waitRestores, 3);
    ExpectWindowGone();
}

// An empty piece is valid and adds nothing. F fills the copy buffer exactly and O runs one byte
// over it, where a copy loop could stop early or repeat data; the short T after them shows that
// the next piece starts at the right place.
TEST_F(RestoreJobTest, AppendsPiecesOfAnySizeWhole) {
    const std::string empty, full = PatternBytes(kCopyBufferSize, 4),
                             over = PatternBytes(kCopyBufferSize + 1, 5);
    Write("E", empty);
    Write("F", full);
    Write("O", over);
    Write("T", c);
    WriteList({"@zelto_zltfile", "DATA.LZH", "4", "E", "F", "O", "T"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Output() == full + over + c);
}

// The files on disk have UTF-8 names while the list holds CP932 bytes. A backslash is not allowed
// in a bare name, so the names must be decoded before they are checked: tested byte by byte, 83 5C
// would look like a name with a separator in it.
TEST_F(RestoreJobTest, ReadsJapaneseNamesAsCp932) {
    // ソ is 83 5C and 表 is 95 5C: their trail byte is the backslash's code.
    Write("ソ.000", a);
    Write("表.001", b);
    WriteList(
        {"@zelto_zltfile", "\x83\x5C\x83\x74\x83\x67.txt", "2", "\x83\x5C.000", "\x95\x5C.001"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFileBytes(dir / "ソフト.txt"), a + b);
    EXPECT_EQ(host.statusTexts.front(), "ソ.000 を復元中 ---> ソフト.txt");
    EXPECT_TRUE(host.boxes.empty());
}

// As with atoi, leading blanks and a sign are accepted and reading stops at the first character
// that is no digit: "3 pieces" gives 3, "+2" gives 2, and "three" gives 0.
TEST_F(RestoreJobTest, TakesThePieceCountByTheAtoiRule) {
    const std::vector<std::string> noBoxes;
    // An empty name joined to the folder is the folder's own path, so that is what the box shows
    // for a line the list does not have.
    const std::vector<std::string> pieceMissing = {text::kPieceOpenFailed, dir.Path()};
    const std::vector<std::string> notAList = {text::kNotAList, dir / "DATA.zlt"};
    struct Case {
        std::string count;
        std::int32_t result;
        std::string output;  // of a result 0
        std::vector<std::string> boxes;
    } cases[] = {
        {" 3", 0, a + b + c, noBoxes},
        {"3 pieces", 0, a + b + c, noBoxes},
        {"+2", 0, a + b, noBoxes},
        {"1", 0, a, noBoxes},
        // No pieces (a cut-off or damaged count line reads as 0): a damaged list, refused
        // before anything is written, so an existing output is never replaced by an empty file.
        {"0", 1, "", notAList},
        {"", 1, "", notAList},
        {"three", 1, "", notAList},
        {"-1", 1, "", notAList},
        // More than the list names: the first missing line is an empty name, found before
        // anything is written.
        {"5", 1, "", pieceMissing},
        {"99999999999", 1, "", pieceMissing},
    };
    WritePieces();
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.count + '"');
        std::vector<std::string> lines = threePieces;
        lines[2] = c.count;
        WriteList(lines);
        // The accepted counts leave an output behind. It is removed before the snapshot, so that a
        // refused case proves that no output was created, not merely that an old one was kept.
        fs::remove(dir / "DATA.LZH");
        auto before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(Output(), c.output);
        } else {
            EXPECT_EQ(Snapshot(dir.Path()), before);
        }
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        ExpectWindowGone();
    }
}

// The first line must match byte for byte: another case, a blank on either side or a UTF-8 byte
// order mark is enough for the list to be refused.
TEST_F(RestoreJobTest, RefusesAListWithoutTheMagicLine) {
    WritePieces();
    for (const std::string first : {"@ZELTO_ZLTFILE", "@zelto_zltfile ", " @zelto_zltfile",
                                    "\xEF\xBB\xBF@zelto_zltfile", ""}) {
        SCOPED_TRACE('"' + first + '"');
        std::vector<std::string> lines = threePieces;
        lines[0] = first;
        WriteList(lines);
        auto before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        // The box, then the list it is about.
        EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{text::kNotAList, dir / "DATA.zlt"}));
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    // An empty file reads as one empty line.
    Write("DATA.zlt", "");
    host.boxes.clear();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{text::kNotAList, dir / "DATA.zlt"}));
}

TEST_F(RestoreJobTest, ReportsAListThatCannotBeOpened) {
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{text::kListOpenFailed, dir / "DATA.zlt"}));
    // A failed run must not create the list it looked for, nor an output.
    EXPECT_TRUE(ListDir(dir.Path()).empty());
}

TEST_F(RestoreJobTest, RefusesNamesThatAreNotBareFileNames) {
    using namespace std::string_literals;
    // The shown column is the name as the box prints it: CP932 text is decoded, while a NUL or a
    // byte that cannot be decoded appears as \x and two hex digits. The NUL case needs the s
    // suffix, since a plain literal would end the string after the a.
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"..\\DATA.000", "..\\DATA.000"},
        {"../x", "../x"},
        {"/etc/passwd", "/etc/passwd"},
        {"a:b", "a:b"},
        {".", "."},
        {"..", ".."},
        {"a\0b"s, "a\\x00b"},
        {"\x83\x5C\\x", "ソ\\x"},
        {"\x80\xFF", "\\x80\\xFF"},
    };
    WritePieces();
    fs::create_directory(dir / "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // As the name of the output: nothing is created.
        std::vector<std::string> lines = threePieces;
        lines[1] = c.name;
        WriteList(lines);
        auto before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{text::kOutputCreateFailed, dir.Path() + c.shown}));
        EXPECT_EQ(Snapshot(dir.Path()), before);

        // As a piece: refused before anything is written.
        lines = threePieces;
        // The bad name is the second piece, after a sound one. An unchanged folder therefore shows
        // that the names were checked before DATA.000 was copied.
        lines[4] = c.name;
        WriteList(lines);
        // The list has just been rewritten, so the snapshot from the output's half no longer fits.
        before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{text::kPieceOpenFailed, dir.Path() + c.shown}));
        EXPECT_EQ(Snapshot(dir.Path()), before);
        ExpectWindowGone();
    }
}

// The answers are used up in the order the boxes appear, and with none left the run goes on. A No
// leads to the stop question, and a No to that carries on with the same step instead of skipping
// it: in the case Y, Y, Y, Y, N, N the second piece is declined, the stop is declined too, and the
// output is still a + b.
TEST_F(RestoreJobTest, AsksBeforeTheRunAndEachPiece) {
    const std::string start = text::kStart, stop = text::kStopQuestion,
                      read = text::kReadListQuestion;
    const std::string piece0 = dir / "DATA.000" + "を復元します。";
    const std::string piece1 = dir / "DATA.001" + "を復元します。";
    const Answer Y = Answer::Yes, N = Answer::No;
    struct Case {
        std::int32_t confirmEach;
        std::vector<Answer> answers;
        std::int32_t result;
        std::vector<std::string> boxes;
        bool outputExists;
        std::string output;
    } cases[] = {
        {1, {}, 0, {start, read, piece0, read, piece1}, true, a + b},
        {1, {N, Y}, 1, {start, stop}, false, ""},
        {1, {N, N}, 0, {start, stop, read, piece0, read, piece1}, true, a + b},
        // A stop leaves no file behind, however far the run got.
        {1, {Y, N, Y}, 1, {start, read, stop}, false, ""},
        {1, {Y, Y, N, Y}, 1, {start, read, piece0, stop}, false, ""},
        {1, {Y, Y, Y, N, Y}, 1, {start, read, piece0, read, stop}, false, ""},
        {1, {Y, Y, Y, Y, N, N}, 0, {start, read, piece0, read, piece1, stop}, true, a + b},
        {0, {}, 0, {}, true, a + b},
        {2, {}, 0, {}, true, a + b},
        {-1, {}, 0, {}, true, a + b},
    };
    WritePieces();
    WriteList({"@zelto_zltfile", "DATA.LZH", "2", "DATA.000", "DATA.001"});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.boxes));
        fs::remove(dir / "DATA.LZH");
        host.boxes.clear();
        // Assigning replaces whatever an earlier case left in the queue, so answers cannot slip
        // from one case into the next.
        host.queue.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(Run(c.confirmEach), c.result);
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        // Existence is checked apart from the content, because an empty file and a missing one
        // both compare equal to an empty string below.
        EXPECT_EQ(FileExists(dir / "DATA.LZH"), c.outputExists);
        EXPECT_EQ(Output(), c.output);
        // The four files are the list and the three pieces, of which DATA.002 is not in this list.
        // A temporary file left behind by a stopped run would raise the count.
        EXPECT_EQ(ListDir(dir.Path()).size(), 4u + (c.outputExists ? 1 : 0));
        ExpectWindowGone();
    }
}

TEST_F(RestoreJobTest, CancelFinishesThePieceThenAsks) {
    WritePieces();
    WriteList(threePieces);

    // No: the run goes on, and the press has been used up.
    host.PressCancelDuringPiece(1);
    host.Answers({Answer::No});
    EXPECT_EQ(Run(), 0);
    // A single box, though two pieces follow the one during which cancel was pressed: the request
    // does not come up again once it is declined.
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{text::kStopQuestion});
    EXPECT_EQ(Output(), a + b + c);

    // Yes: the run ends, and the file of that name is as it was before the run (the run before
    // made it), with no partial file anywhere.
    for (int piece : {1, 3}) {
        SCOPED_TRACE(piece);
        Write("DATA.LZH", "the old one");
        auto before = Snapshot(dir.Path());
        // A fresh host for each round, so that its boxes and its count of pieces start from
        // nothing.
        ScriptedHost stopping;
        stopping.PressCancelDuringPiece(piece);
        stopping.Answers({Answer::Yes});
        CRestoreJob job(stopping, dir / "DATA.zlt", dir / "DATA.zlt", 0);
        EXPECT_EQ(job.Restore(), 1);
        EXPECT_EQ(stopping.BoxTexts(), std::vector<std::string>{text::kStopQuestion});
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    // The same stop without an older file of the output's name: the run must leave none.
    ScriptedHost stopping;
    stopping.PressCancelDuringPiece(2);
    stopping.Answers({Answer::Yes});
    fs::remove(dir / "DATA.LZH");
    CRestoreJob job(stopping, dir / "DATA.zlt", dir / "DATA.zlt", 0);
    EXPECT_EQ(job.Restore(), 1);
    EXPECT_FALSE(FileExists(dir / "DATA.LZH"));
    EXPECT_EQ(stopping.viewsAlive, 0);
    EXPECT_TRUE(stopping.owner.enabled);
    EXPECT_FALSE(stopping.waitCursorOn);
}

// The window is served after every buffer appended, so a large piece keeps it alive; the
// cancel request is still seen only when the piece is whole.
TEST_F(RestoreJobTest, TheWindowIsServedWhileAPieceIsAppended) {
    // Two full buffers and 5 bytes, so this piece takes three rounds of the copy loop.
    const std::string large = testing::PatternBytes(2 * kCopyBufferSize + 5);
    Write("DATA.000", large);
    Write("DATA.001", b);
    WriteList({"@zelto_zltfile", "DATA.LZH", "2", "DATA.000", "DATA.001"});
    std::vector<std::size_t> served;  // the piece on display at each keep-alive
    // One status text is added for each piece, so their number at this moment tells which piece is
    // being copied.
    host.onKeepAlive = [&] { served.push_back(host.statusTexts.size()); };
    host.PressCancelDuringPiece(1);
    host.Answers({Answer::No});
    EXPECT_EQ(Run(), 0);
    // Three buffers of the first piece, one of the second.
    EXPECT_EQ(served, (std::vector<std::size_t>{1, 1, 1, 2}));
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{text::kStopQuestion});
    EXPECT_EQ(Output(), large + b);
}

// Both folders hold a P with different content, so the output's bytes tell which one was read: a
// comes from the destination, ccc from the list's folder.
TEST_F(RestoreJobTest, UsesTheDestinationFolderForPiecesAndOutput) {
    fs::create_directory(dir / "list");
    fs::create_directory(dir / "dest");
    WriteFileBytes(dir / "list/DATA.zlt", ListBytes({"@zelto_zltfile", "DATA.LZH", "1", "P"}));
    WriteFileBytes(dir / "list/P", c);
    WriteFileBytes(dir / "dest/P", a);
    CRestoreJob job(host, dir / "list/DATA.zlt", dir / "dest/", 0);
    EXPECT_EQ(job.Restore(), 0);
    EXPECT_EQ(ReadFileBytes(dir / "dest/DATA.LZH"), a);
    EXPECT_FALSE(FileExists(dir / "list/DATA.LZH"));
}

// The output may not be the list or a listed piece, by name or by file. A hard link has another
// name but is the same file, so names alone would miss it; NEW.BIN does not exist, so only its
// name can give it away. That case also shows the order of the checks, as the box speaks of the
// output and not of a missing piece.
TEST_F(RestoreJobTest, NeverEmptiesTheListOrAPiece) {
    struct Case {
        const char* what;
        std::string outputName;
        std::vector<std::string> pieces;
        const char* hardLinkTo;  // the output name is made a hard link to this file
    } cases[] = {
        {"the list by name", "DATA.zlt", {"DATA.000"}, nullptr},
        {"a piece by name", "DATA.001", {"DATA.000", "DATA.001"}, nullptr},
        {"a missing piece by name", "NEW.BIN", {"DATA.000", "NEW.BIN"}, nullptr},
        {"the list by hard link", "LINK", {"DATA.000"}, "DATA.zlt"},
        {"a piece by hard link", "LINK", {"DATA.000", "DATA.002"}, "DATA.002"},
    };
    WritePieces();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {"@zelto_zltfile", c.outputName,
                                          std::to_string(c.pieces.size())};
        lines.insert(lines.end(), c.pieces.begin(), c.pieces.end());
        WriteList(lines);
        // Removes only the name left by an earlier case; the list or piece it was linked to keeps
        // its content.
        fs::remove(dir / "LINK");
        if (c.hardLinkTo) {
            fs::create_hard_link(dir / c.hardLinkTo, dir / "LINK");
        }
        auto before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{text::kOutputIsInput, dir / c.outputName}));
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

TEST_F(RestoreJobTest, OnlyTheAnnouncedPiecesCountAsInputs) {
    WritePieces();
    // The fourth line is never read, so the output may well bear its name.
    WriteList({"@zelto_zltfile", "DATA.002", "2", "DATA.000", "DATA.001", "DATA.002"});
    // The count of 2 ends the inputs at DATA.001, so the old DATA.002 with its 3 bytes is replaced
    // by the 300 of a + b.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFileBytes(dir / "DATA.002"), a + b);
}

TEST_F(RestoreJobTest, NeverCreatesTheOutputThroughASymbolicLink) {
    fs::create_directory(dir / "elsewhere");
    WriteFileBytes(dir / "elsewhere/victim", c);
    WritePieces();
    // The first target exists and could be overwritten through the link; the second does not, and
    // a plain create that follows links would make it there.
    for (const char* target : {"elsewhere/victim", "elsewhere/new"}) {
        SCOPED_TRACE(target);
        // Removes the link itself, never the file it points to.
        fs::remove(dir / "DATA.LZH");
        fs::create_symlink(dir / target, dir / "DATA.LZH");
        WriteList(threePieces);
        auto before = Snapshot(dir.Path());
        host.boxes.clear();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.BoxTexts(),
                  (std::vector<std::string>{text::kOutputCreateFailed, dir / "DATA.LZH"}));
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

// Caps the size of the files this process writes, so that a run that reads its own output
// fails with EFBIG instead of filling the disk.
class FileSizeCap {
  public:
    // The limit applies to the whole process, so whatever else is written while the object lives
    // is capped as well. Keep its scope as small as the run it is for.
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Once it is ignored, the write fails with EFBIG
        // instead, so this has to come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the
        // limit again without special rights.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    // Undone in reverse: the limit is lifted before the signal gets its old handler back, so no
    // write in between can end the process.
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(RestoreJobTest, APieceThatLinksToTheOutputIsRefusedBeforeTheRun) {
    // 64 MiB, far above what these pieces need, so only a run that feeds on its own output would
    // reach it.
    FileSizeCap cap(64 << 20);
    WritePieces();
    fs::create_symlink(dir / "DATA.LZH", dir / "LOOP");
    WriteList({"@zelto_zltfile", "DATA.LZH", "2", "DATA.000", "LOOP"});
    // A link is no piece, whether it leads anywhere (here nowhere while the output is missing).
    auto before = Snapshot(dir.Path());
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{text::kPieceOpenFailed,
                                        dir / "LOOP" + "\n(シンボリックリンクです)"}));
    EXPECT_EQ(Snapshot(dir.Path()), before);
    // With a file of the output's name, the piece would be lost with it.
    Write("DATA.LZH", c);
    before = Snapshot(dir.Path());
    host.boxes.clear();
    EXPECT_EQ(Run(), 1);
    // Followed, LOOP now leads to the very file that would be replaced. That check comes before
    // the one for links, so the box names the output and not the piece.
    EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{text::kOutputIsInput, dir / "DATA.LZH"}));
    EXPECT_EQ(Snapshot(dir.Path()), before);
    ExpectWindowGone();
}

// A full disk (here a file-size limit) ends the run with the error naming the file being
// rebuilt, not the temporary file that is already gone when the message is shown.
TEST_F(RestoreJobTest, AWriteErrorPassesOutNamingTheOutputWithEverythingReleased) {
    WritePieces();
    WriteList(threePieces);
    Write("DATA.LZH", "the old one");
    const auto before = Snapshot(dir.Path());
    // Taken before the run and compared after the error, so that a piece or temporary file left
    // open by the exception shows up.
    const std::vector<int> descriptors = OpenDescriptors();
    try {
        // The first piece brings the output to 100 bytes and the second would bring it to 300, so
        // the limit is passed within the second. Declared inside the try block, the cap is lifted
        // while the exception unwinds, before the checks that follow.
        FileSizeCap cap(150);
        Run();
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.GetOperation(), CFileException::Operation::Write);
        EXPECT_EQ(error.Error(), EFBIG);
        EXPECT_EQ(error.Path(), dir / "DATA.LZH");
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    ExpectWindowGone();
    // The file being built went with the error; the old one is as it was.
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// On Linux a folder can be opened for reading and fails only when it is read, so the job has to
// look at the file's type first. The folder stands between two sound pieces, and the unchanged
// snapshot shows that it is found before the first of them is copied.
TEST_F(RestoreJobTest, AFolderIsAPieceThatCannotBeOpened) {
    WritePieces();
    fs::create_directory(dir / "FOLDER");
    WriteList({"@zelto_zltfile", "DATA.LZH", "3", "DATA.000", "FOLDER", "DATA.002"});
    auto before = Snapshot(dir.Path());
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{text::kPieceOpenFailed,
                                                         dir / "FOLDER" + "\n(フォルダです)"}));
    ExpectWindowGone();
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

}  // namespace
}  // namespace zelto::testing
