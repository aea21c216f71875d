/*
 * Tests the naming and counting rules of a split job: how PieceName turns a record and a number
 * into a name, how CFileRecord cuts a path and reads a size, how the target is put together and
 * how many pieces an input makes. Names come from the text of a path, so many records here point
 * at no real file; the tests that need a size make one in a temporary folder. A job reports to the
 * host it was built with and warns of numbers past 999 once, so the boxes a test expects depend on
 * how many jobs and hosts it makes.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "split/split_messages.h"
#include "split_test_support.h"

namespace zelto {
namespace {

using testing::ScriptedHost;

TEST(PieceNameTest, NumbersTheBaseNameAsTheOptionsSay) {
    // Padding fills up to three digits, so 7 gives 007. From 1000 on there is nothing to pad, and
    // the box comes with either setting.
    struct Case {
        std::int32_t n;
        std::int32_t noZeroPad;
        std::int32_t mode;
        const char* name;
        bool tooManyBox;
    } cases[] = {
        {0, 0, 0, "REPORT.000", false},
        {7, 0, 0, "REPORT.007", false},
        {9, 0, 0, "REPORT.009", false},
        {10, 0, 0, "REPORT.010", false},
        {42, 0, 0, "REPORT.042", false},
        {99, 0, 0, "REPORT.099", false},
        {100, 0, 0, "REPORT.100", false},
        {123, 0, 0, "REPORT.123", false},
        {999, 0, 0, "REPORT.999", false},
        {1000, 0, 0, "REPORT.1000", true},
        {1000, 1, 0, "REPORT.1000", true},
        {2147483647, 0, 0, "REPORT.2147483647", true},
        {0, 1, 0, "REPORT.0", false},
        {10, 1, 0, "REPORT.10", false},
        {999, 1, 0, "REPORT.999", false},
        {0, 7, 0, "REPORT.0", false},  // any non-zero value drops the zeros
        {5, -1, 0, "REPORT.5", false},
        {5, -2147483647 - 1, 0, "REPORT.5", false},
        {1, 0, 1, "/w/REPORT.001", false},
        {42, 1, 1, "/w/REPORT.42", false},
        {1000, 1, 1, "/w/REPORT.1000", true},
        {1, 0, 2, "REPORT.001", false},  // only mode 1 gives the full path
        {1, 0, -1, "REPORT.001", false},
    };
    // The record's extension never enters a piece name.
    const CFileRecord record("/w/REPORT.DOC");
    for (const Case& c : cases) {
        // Each row needs a new job, because a shared one would show the box just for the first
        // number past 999.
        ScriptedHost host;
        // Input and folder stay empty: PieceName works on the record passed to it and not on the
        // job's own paths.
        CSplitJob job(host, "", "", 1, 0, c.noZeroPad, 0);
        EXPECT_EQ(job.PieceName(record, c.n, c.mode), c.name) << c.n << " " << c.mode;
        std::vector<std::string> boxes;
        if (c.tooManyBox) {
            boxes.push_back(split_text::kTooManyNumbers);
        }
        EXPECT_EQ(host.BoxTexts(), boxes) << c.n;
    }
}

// Every name past 999 is still built, but the box comes only for the first of them in a job:
// the split, the batch file and the list name every piece, and a box per name would be a hang.
TEST(PieceNameTest, TheTooManyBoxComesOncePerJobAndStopsNothing) {
    ScriptedHost host;
    CSplitJob job(host, "", "", 1, 0, 0, 0);
    const CFileRecord record("/w/REPORT");
    EXPECT_EQ(job.PieceName(record, 999, 1), "/w/REPORT.999");
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(job.PieceName(record, 1001, 1), "/w/REPORT.1001");
    EXPECT_EQ(job.PieceName(record, 1001, 0), "REPORT.1001");
    EXPECT_EQ(job.PieceName(record, 5000, 0), "REPORT.5000");
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{split_text::kTooManyNumbers});
    EXPECT_EQ(host.boxes[0].buttons, Buttons::Ok);

    CSplitJob next(host, "", "", 1, 0, 0, 0);  // the next job warns afresh
    EXPECT_EQ(next.PieceName(record, 1000, 0), "REPORT.1000");
    // The host outlives both jobs and keeps their texts, so it now holds two, one from each job.
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>(2, split_text::kTooManyNumbers));
}

TEST(PieceNameTest, ARecordWithoutFolderGivesTheSameNameInBothModes) {
    ScriptedHost host;
    CSplitJob job(host, "", "", 1, 0, 0, 0);
    const CFileRecord record("REPORT");
    EXPECT_EQ(job.PieceName(record, 3, 1), "REPORT.003");
    EXPECT_EQ(job.PieceName(record, 3, 0), "REPORT.003");
    const CFileRecord empty;
    // Without a folder and a name the suffix stands alone, even in the full-path mode.
    EXPECT_EQ(job.PieceName(empty, 3, 1), ".003");
}

TEST(FileRecordTest, CutsThePathAndReadsTheSize) {
    testing::TempDir dir;
    // In CP932 ソ ends in the byte 0x5C, a backslash; the name must not be cut there.
    testing::WriteFileBytes(dir / "予定ソ.txt", "12345");
    CFileRecord record(dir / "予定ソ.txt");
    EXPECT_EQ(record.GetPath(), dir / "予定ソ.txt");
    EXPECT_EQ(record.GetDrive(), "");
    // The folder part keeps its closing slash, so folder, name and extension join up to the path
    // again.
    EXPECT_EQ(record.GetDir(), dir.Path());
    EXPECT_EQ(record.GetName(), "予定ソ");
    EXPECT_EQ(record.GetExt(), ".txt");
    EXPECT_EQ(record.GetSize(), 5);

    // A copy is a plain value.
    CFileRecord copy = record;
    EXPECT_EQ(copy.GetPath(), record.GetPath());
    EXPECT_EQ(copy.GetSize(), 5);

    // A path that names no file keeps the size that was read before.
    record.SetPath(dir / "missing.bin");
    EXPECT_EQ(record.GetName(), "missing");
    EXPECT_EQ(record.GetExt(), ".bin");
    EXPECT_EQ(record.GetSize(), 5);
}

TEST(FileRecordTest, AnEmptyOrMissingPathGivesEmptyPartsAndSizeZero) {
    CFileRecord empty;
    EXPECT_EQ(empty.GetPath(), "");
    EXPECT_EQ(empty.GetDir(), "");
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetExt(), "");
    EXPECT_EQ(empty.GetSize(), 0);
    CFileRecord emptyPath("");
    EXPECT_EQ(emptyPath.GetName(), "");
    EXPECT_EQ(emptyPath.GetSize(), 0);
    // The parts are cut from the text and need no file; the size does, and stays 0.
    CFileRecord missing("/no/such/REPORT.DOC");
    EXPECT_EQ(missing.GetDir(), "/no/such/");
    EXPECT_EQ(missing.GetSize(), 0);
}

TEST(SplitTargetTest, IsTheFolderJoinedWithTheInputsBaseNameAndCutAnew) {
    // Folder and base name are joined as plain text and the result is cut again. So /out and
    // REPORT give /outREPORT, which is folder / and name outREPORT. A folder of /w/REPORT.DOC
    // gives /w/REPORT.DOCREPORT, and the cut at the first dot brings the name back to REPORT.
    struct Case {
        const char* input;
        const char* folder;
        const char* targetDir;
        const char* targetName;
        const char* firstPiece;
    } cases[] = {
        {"/w/REPORT.DOC", "/out/", "/out/", "REPORT", "/out/REPORT.000"},
        {"/w/ARCHIVE.TAR.GZ", "/out/", "/out/", "ARCHIVE", "/out/ARCHIVE.000"},
        {"/w/REPORT.DOC", "/out", "/", "outREPORT", "/outREPORT.000"},  // joined as it is
        {"/w/REPORT.DOC", "/w/REPORT.DOC", "/w/", "REPORT", "/w/REPORT.000"},
        {"/w/README", "/w/", "/w/", "README", "/w/README.000"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        CSplitJob job(host, c.input, c.folder, 1000, 0, 0, 0);
        EXPECT_EQ(job.Target().GetDir(), c.targetDir) << c.input << " " << c.folder;
        EXPECT_EQ(job.Target().GetName(), c.targetName) << c.input << " " << c.folder;
        EXPECT_EQ(job.PieceName(job.Target(), 0, 1), c.firstPiece);
    }
}

TEST(SplitJobTest, CountsThePiecesIn64Bits) {
    // The count rounds up: 3000000 / 1457664 is 2 whole pieces and a rest, so 3, and an empty
    // input gives 0. A size of 2^32 + 1 in pieces of 1 would shrink to 1 if it were held in 32
    // bits.
    struct Case {
        std::int64_t size;
        std::int32_t pieceSize;
        std::int64_t pieces;
    } cases[] = {
        {0, 1000, 0},
        {1, 1000, 1},
        {1000, 1000, 1},
        {1001, 1000, 2},
        {3000000, 1457664, 3},
        {(std::int64_t{1} << 31) + 1000, 1073741824, 3},
        {(std::int64_t{1} << 32) + 1, 1, (std::int64_t{1} << 32) + 1},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        testing::WriteFileBytes(dir / "in", "");
        // Sets the length without writing the bytes, so that inputs past 4 GiB cost little where
        // the file system keeps sparse files.
        std::filesystem::resize_file(dir / "in", static_cast<std::uintmax_t>(c.size));
        ScriptedHost host;
        CSplitJob job(host, dir / "in", dir.Path(), c.pieceSize, 0, 0, 0);
        EXPECT_EQ(job.PieceCount(), c.pieces) << c.size << " / " << c.pieceSize;
    }
}

}  // namespace
}  // namespace zelto
