// The ways a split ends: confirmations, Cancel, refusals, failures and file errors, with the
// boxes of each in order.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "platform/file.h"
#include "split/split_messages.h"
#include "split_test_support.h"
#include "text/language.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::JobSettings;
using testing::ReadFileBytes;
using enum Answer;

class SplitFlowTest : public testing::SplitFixture {};

const std::string kStart = split_text::kStart;
const std::string kStop = split_text::kStopQuestion;
const std::string kCreate = "を作成します。";

TEST_F(SplitFlowTest, ConfirmationBoxesComeInTheDesignedOrder) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        Names boxes;  // "P0".. stand for the piece name boxes
        std::int32_t result;
        Names written;
    } cases[] = {
        {"start No, stop Yes", {No, Yes}, {kStart, kStop}, 1, {}},
        {"start No, stop No goes on",
         {No, No, Yes, Yes, Yes},
         {kStart, kStop, "P0", "P1", "P2"},
         0,
         {"IN.0", "IN.1", "IN.2"}},
        {"everything Yes",
         {Yes, Yes, Yes, Yes},
         {kStart, "P0", "P1", "P2"},
         0,
         {"IN.0", "IN.1", "IN.2"}},
        {"piece No, stop Yes", {Yes, Yes, No, Yes}, {kStart, "P0", "P1", kStop}, 1, {"IN.0"}},
        {"piece No, stop No creates the piece all the same",
         {Yes, No, No, Yes, Yes},
         {kStart, "P0", kStop, "P1", "P2"},
         0,
         {"IN.0", "IN.1", "IN.2"}},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        host.queue.assign(c.answers.begin(), c.answers.end());
        const std::string path = MakeInput("IN.BIN", 2500);
        EXPECT_EQ(MakeJob(path, {folder.Path(), 1000, 0, 1, 1}).Split(), c.result) << c.what;
        Names expected;
        for (const std::string& box : c.boxes) {
            expected.push_back(box.size() == 2 && box[0] == 'P'
                                   ? folder.Path() + "IN." + box.substr(1) + kCreate
                                   : box);
        }
        EXPECT_EQ(host.BoxTexts(), expected) << c.what;
        for (const auto& box : host.boxes) {
            EXPECT_EQ(box.buttons, Buttons::YesNo) << box.text;
        }
        EXPECT_TRUE(host.queue.empty()) << c.what;
        // A run stopped after its first piece says so beside the pieces it keeps.
        Names listed = c.written;
        if (c.result != 0 && !listed.empty()) {
            listed.push_back("IN.zelto-unfinished");
        }
        EXPECT_EQ(testing::ListDir(folder.Path()), listed) << c.what;
        for (const std::string& name : c.written) {
            std::size_t k = std::stoul(name.substr(3));
            EXPECT_EQ(ReadFileBytes(folder / name), input.substr(k * 1000, 1000)) << c.what;
        }
        ExpectCleanedUp();
    }
}

TEST_F(SplitFlowTest, CancelIsSeenAfterThePieceItWasPressedDuring) {
    struct Case {
        const char* what;
        std::int32_t pieceSize;
        int cancelDuring;
        std::vector<Answer> answers;
        Names boxes;
        std::int32_t result;
        std::size_t piecesWritten;
    } cases[] = {
        {"small pieces, stop", 1000, 2, {Yes}, {kStop}, 1, 2},
        {"small pieces, go on", 1000, 2, {No}, {kStop}, 0, 3},
        {"the last small piece, stop", 1000, 3, {Yes}, {kStop}, 1, 3},
        {"large pieces, stop", 655361, 1, {Yes}, {kStop}, 1, 1},
        {"large pieces, go on", 655361, 2, {No}, {kStop}, 0, 3},
        {"the last large piece is not polled", 655361, 3, {}, {}, 0, 3},
        // A piece of exactly one buffer is copied in one read: a small piece, polled after
        // the last one too.
        {"the last piece of one buffer's size, stop", 655360, 3, {Yes}, {kStop}, 1, 3},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        host.queue.assign(c.answers.begin(), c.answers.end());
        host.PressCancelDuringPiece(c.cancelDuring);
        const std::string path = MakeInput("IN.BIN", 2 * c.pieceSize + 500);
        EXPECT_EQ(MakeJob(path, {folder.Path(), c.pieceSize, 0, 1, 0}).Split(), c.result) << c.what;
        EXPECT_EQ(host.BoxTexts(), c.boxes) << c.what;
        // A stopped run says so beside the pieces it keeps.
        ASSERT_EQ(testing::ListDir(folder.Path()).size(), c.piecesWritten + c.result) << c.what;
        EXPECT_EQ(testing::FileExists(folder / "IN.zelto-unfinished"), c.result != 0) << c.what;
        for (std::size_t k = 0; k < c.piecesWritten; ++k) {
            EXPECT_EQ(ReadFileBytes(folder / ("IN." + std::to_string(k))),
                      input.substr(k * c.pieceSize, c.pieceSize))
                << c.what << ", piece " << k;
        }
        ExpectCleanedUp();
    }
}

TEST_F(SplitFlowTest, UnusableOptionsAreRefusedBeforeAnythingIsCreated) {
    struct Case {
        const char* what;
        std::int64_t inputSize;
        std::int32_t pieceSize;
        std::int32_t first;
        const char* box;
    } cases[] = {
        {"piece size 0", 2500, 0, 0, split_text::kBadPieceSize},
        {"a negative piece size", 2500, -1, 0, split_text::kBadPieceSize},
        {"the smallest piece size", 2500, -2147483647 - 1, 0, split_text::kBadPieceSize},
        {"a negative first number", 2500, 1000, -1, split_text::kBadFirstNumber},
        {"more than 2147483647 pieces", (std::int64_t{1} << 31) + 1, 1, 0,
         split_text::kTooManyPieces},
        {"a last number past 2147483647", 2500, 1000, 2147483646, split_text::kFirstNumberTooLarge},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        const std::string path = dir / "IN.BIN";
        testing::WriteFileBytes(path, "");
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.inputSize));
        EXPECT_EQ(MakeJob(path, {dir.Path(), c.pieceSize, c.first, 1, 0}).Split(), 1) << c.what;
        EXPECT_EQ(host.BoxTexts(), Names{c.box}) << c.what;
        EXPECT_EQ(Written("IN.BIN"), Names{}) << c.what;
        EXPECT_EQ(host.progressLog, Names{}) << c.what;
        ExpectCleanedUp();
    }
}

TEST_F(SplitFlowTest, InputsThatCannotBeSplitGetTwoBoxesAndLeaveNoPiece) {
    const std::string empty = MakeInput("EMPTY.BIN", 0);
    EXPECT_EQ(MakeJob(empty).Split(), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{split_text::kEmptyInput, empty}));

    // A file that is not there is no empty file: it cannot be opened, and the system says why.
    const std::string noEntry = ErrnoReason(ENOENT);
    std::string longPath = dir.Path();
    while (longPath.size() <= 4096) {
        longPath += std::string(200, 'd') + "/";  // each name short enough, the path not
    }
    longPath += "IN.BIN";
    struct Case {
        std::string input;
        std::string reason;
    } cases[] = {
        {dir / "MISSING.BIN", noEntry},
        {empty + "/foo", ErrnoReason(ENOTDIR)},
        {dir / std::string(300, 'n'), ErrnoReason(ENAMETOOLONG)},
        {longPath, ErrnoReason(ENAMETOOLONG)},
    };
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        EXPECT_EQ(MakeJob(c.input).Split(), 1) << c.reason;
        EXPECT_EQ(host.BoxTexts(),
                  (Names{split_text::kSourceOpenFailed, c.input + "\n(" + c.reason + ")"}));
    }

    // The input went away after its size was read: it cannot be opened.
    host = testing::ScriptedHost();
    const std::string gone = MakeInput("GONE.BIN", 2500);
    CSplitJob job = MakeJob(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(job.Split(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{split_text::kSourceOpenFailed, gone + "\n(" + noEntry + ")"}));

    EXPECT_EQ(testing::ListDir(dir.Path()), Names{"EMPTY.BIN"});
    EXPECT_EQ(host.progressLog, Names{});
    ExpectCleanedUp();
}

TEST_F(SplitFlowTest, APieceThatCannotBeCreatedEndsTheRun) {
    const std::string path = MakeInput("IN.BIN", 2500);
    const std::string missingFolder = dir / "no-such-folder/";
    EXPECT_EQ(MakeJob(path, {missingFolder, 1000, 0, 1, 0}).Split(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{split_text::kPieceCreateFailed,
                     missingFolder + "IN.0\n(ファイルまたはフォルダがありません)"}));
    EXPECT_EQ(host.progressLog.back(), "destroy");
    ExpectCleanedUp();

    // A later piece: the pieces before it stay.
    host = testing::ScriptedHost();
    std::filesystem::create_directory(dir / "IN.1");
    EXPECT_EQ(MakeJob(path).Split(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{split_text::kPieceCreateFailed, dir / "IN.1\n(フォルダです)"}));
    EXPECT_EQ(ReadFileBytes(dir / "IN.0"), input.substr(0, 1000));
    EXPECT_FALSE(testing::FileExists(dir / "IN.2"));
    ExpectCleanedUp();
}

TEST_F(SplitFlowTest, APieceThatWouldBeTheInputIsRefusedAndTheInputKept) {
    struct Case {
        const char* inputName;
        std::int32_t pieceSize;
        std::int32_t noZeroPad;
        const char* refusedPiece;
        Names written;
    } cases[] = {
        {"DATA.0", 1000, 1, "DATA.0", {}},
        {"DATA.000", 1000, 0, "DATA.000", {}},
        // Refused before the first piece, so that nothing is left behind.
        {"DATA.2", 1000, 1, "DATA.2", {}},
        {"DATA.5", 100, 1, "DATA.5", {}},
        {"DATA.024", 100, 0, "DATA.024", {}},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        const std::string path = folder / c.inputName;
        const std::string bytes = testing::PatternBytes(2500, 3);
        testing::WriteFileBytes(path, bytes);
        CSplitJob job(host, path, folder.Path(), c.pieceSize, 0, c.noZeroPad, 0);
        EXPECT_EQ(job.Split(), 1) << c.inputName;
        EXPECT_EQ(host.BoxTexts(), (Names{split_text::kOverwritesSource, folder / c.refusedPiece}));
        EXPECT_EQ(ReadFileBytes(path), bytes) << c.inputName;
        Names expected = c.written;
        expected.push_back(c.inputName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(testing::ListDir(folder.Path()), expected);
        ExpectCleanedUp();
    }
    // Through a link as well.
    host = testing::ScriptedHost();
    const std::string path = MakeInput("REAL.BIN", 2500);
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_symlink(path, dir / "out/REAL.0");
    EXPECT_EQ(MakeJob(path, {dir / "out/", 1000, 0, 1, 0}).Split(), 1);
    EXPECT_EQ(host.BoxTexts()[0], split_text::kOverwritesSource);
    EXPECT_EQ(ReadFileBytes(path), input);
    // And as a hard link among the later pieces, found before the first one is made.
    host = testing::ScriptedHost();
    std::filesystem::remove(dir / "out/REAL.0");
    std::filesystem::create_hard_link(path, dir / "out/REAL.2");
    EXPECT_EQ(MakeJob(path, {dir / "out/", 1000, 0, 1, 0}).Split(), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{split_text::kOverwritesSource, dir / "out/REAL.2"}));
    EXPECT_EQ(testing::ListDir(dir / "out"), Names{"REAL.2"});
    EXPECT_EQ(ReadFileBytes(path), input);
}

// A split run on one of a set's own files: the pieces it writes, the later pieces and the
// recovery files it removes. Each is refused before anything changes, so the set stays whole.
TEST_F(SplitFlowTest, AnInputThatIsAFileTheRunWouldRemoveIsRefusedAndTheSetKept) {
    struct Case {
        const char* inputName;
        std::int32_t pieceSize;
        bool refused;
    } cases[] = {
        // One piece D.0: D.1 and D.2 would be removed as the rest of an earlier, longer set.
        {"D.1", 1000000, true},
        {"D.2", 1000000, true},
        // The recovery index of the name (a volume's own name is the index of the set
        // "D.vol0+1", so it is refused as well).
        {"D.par2", 1000000, true},
        {"D.vol0+1.par2", 1000000, true},
        // Not a file of the set D: kept and split.
        {"D.txt", 1000000, false},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        const Names set = {"D.0", "D.1", "D.2", "D.par2", "D.vol0+1.par2", "D.vol07+13.par2"};
        for (std::size_t k = 0; k < set.size(); ++k) {
            testing::WriteFileBytes(folder / set[k], testing::PatternBytes(1000, k + 1));
        }
        testing::WriteFileBytes(folder / "D.txt", testing::PatternBytes(1000, 9));
        const std::string input = folder / c.inputName;
        const std::string bytes = ReadFileBytes(input);
        CSplitJob job(host, input, folder.Path(), c.pieceSize, 0, 1, 0);
        job.WillWrite(true, true);
        EXPECT_EQ(job.Split(), c.refused ? 1 : 0) << c.inputName;
        EXPECT_EQ(ReadFileBytes(input), bytes) << c.inputName;
        if (c.refused) {
            EXPECT_EQ(host.BoxTexts(), (Names{split_text::kOverwritesSource, input}))
                << c.inputName;
            Names expected = set;
            expected.push_back("D.txt");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(testing::ListDir(folder.Path()), expected) << c.inputName;
            for (std::size_t k = 0; k < set.size(); ++k) {
                EXPECT_EQ(ReadFileBytes(folder / set[k]), testing::PatternBytes(1000, k + 1))
                    << c.inputName << " " << set[k];
            }
        }
        ExpectCleanedUp();
    }
    // A later piece past a gap in the numbers is not removed, so the input there is split.
    testing::TempDir folder;
    host = testing::ScriptedHost();
    testing::WriteFileBytes(folder / "D.3", testing::PatternBytes(1000, 3));
    CSplitJob job(host, folder / "D.3", folder.Path(), 1000000, 0, 1, 0);
    EXPECT_EQ(job.Split(), 0);
    EXPECT_EQ(testing::ListDir(folder.Path()), (Names{"D.0", "D.3"}));
    EXPECT_EQ(ReadFileBytes(folder / "D.0"), testing::PatternBytes(1000, 3));
}

// The input shrinks while it is split (here: cut down while the first piece is under way). The
// run ends with one box naming the input.
TEST_F(SplitFlowTest, AnInputThatShrinksEndsTheRunAsAFailure) {
    struct Case {
        const char* what;
        std::int32_t pieceSize;
        std::uintmax_t cutTo;
    } cases[] = {
        {"small pieces, a later piece gets fewer bytes", 1000, 1500},
        {"small pieces, a later piece gets none", 1000, 1000},
        {"large pieces", 700000, 900000},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        const std::string path = MakeInput("IN.BIN", 2 * static_cast<std::size_t>(c.pieceSize) + 5);
        CSplitJob job = MakeJob(path, {folder.Path(), c.pieceSize, 0, 1, 0});
        host.onDrain = [&] {
            if (host.statusTexts.size() == 1) {
                std::filesystem::resize_file(path, c.cutTo);
            }
        };
        EXPECT_EQ(job.Split(), 1) << c.what;
        EXPECT_EQ(host.BoxTexts(), Names{std::string(split_text::kSourceChanged) + "\n" + path})
            << c.what;
        EXPECT_EQ(testing::ListDir(folder.Path()), (Names{"IN.0", "IN.1", "IN.zelto-unfinished"}))
            << c.what;
        ExpectCleanedUp();
    }
    // In English, in English.
    SetLanguage(Language::English);
    testing::TempDir folder;
    host = testing::ScriptedHost();
    const std::string path = MakeInput("IN.BIN", 2005);
    CSplitJob job = MakeJob(path, {folder.Path(), 1000, 0, 1, 0});
    host.onDrain = [&] {
        if (host.statusTexts.size() == 1) {
            std::filesystem::resize_file(path, 1500);
        }
    };
    EXPECT_EQ(job.Split(), 1);
    SetLanguage(LanguageFromEnvironment());
    EXPECT_EQ(host.BoxTexts(),
              Names{"The file changed while it was being split (it became shorter). The split "
                    "stops.\n" +
                    path});
}

// An input written over in place (its size unchanged) while it is split: the pieces may hold
// bytes from before and after, so the run ends as a failure, small pieces or large, with or
// without the hashes.
TEST_F(SplitFlowTest, AnInputWrittenOverDuringTheRunEndsItAsAFailure) {
    for (std::int32_t pieceSize : {1000, 700000}) {
        for (bool hashes : {false, true}) {
            SCOPED_TRACE(::testing::Message() << pieceSize << (hashes ? " hashed" : ""));
            testing::TempDir folder;
            host = testing::ScriptedHost();
            const std::string path =
                MakeInput("IN.BIN", 2 * static_cast<std::size_t>(pieceSize) + 5);
            // A day old, so that a write now moves its modification time whatever the clock's step.
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
            CSplitJob job = MakeJob(path, {folder.Path(), pieceSize, 0, 1, 0});
            job.WillWrite(false, false, hashes, false);
            host.onDrain = [&] {
                if (host.statusTexts.size() == 1) {
                    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                    file.seekp(pieceSize + 1);
                    file << "X";
                    host.onDrain = nullptr;
                }
            };
            EXPECT_EQ(job.Split(), 1);
            EXPECT_EQ(host.BoxTexts(),
                      Names{std::string(split_text::kSourceRewritten) + "\n" + path});
            ExpectCleanedUp();
        }
    }
}

// An input that grows is split at the size it had when the run started.
TEST_F(SplitFlowTest, AnInputThatGrowsIsCutAtItsStartingSize) {
    for (std::int32_t pieceSize : {1000, 700000}) {
        testing::TempDir folder;
        host = testing::ScriptedHost();
        const std::string path = MakeInput("IN.BIN", 2 * static_cast<std::size_t>(pieceSize) + 5);
        CSplitJob job = MakeJob(path, {folder.Path(), pieceSize, 0, 1, 0});
        host.onDrain = [&] { std::filesystem::resize_file(path, 3 * std::uintmax_t(pieceSize)); };
        EXPECT_EQ(job.Split(), 0) << pieceSize;
        EXPECT_EQ(ReadFileBytes(folder / "IN.2"), input.substr(2 * std::size_t(pieceSize)))
            << pieceSize;
    }
}

// Runs the split, expecting this file error to pass out of it.
void ExpectFileErrorOutOfSplit(CSplitJob& job, const std::string& path,
                               CFileException::Operation operation, int error) {
    try {
        job.Split();
        ADD_FAILURE() << "no CFileException";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.Path(), path);
        EXPECT_EQ(e.GetOperation(), operation);
        EXPECT_EQ(e.Error(), error);
    }
}

TEST_F(SplitFlowTest, AWriteErrorPassesOutAndEverythingIsLetGo) {
    const std::string path = MakeInput("IN.BIN", 2500);
    CSplitJob job = MakeJob(path);
    testing::FileSizeLimit limit(600);
    ExpectFileErrorOutOfSplit(job, dir / "IN.0", CFileException::Operation::Write, EFBIG);
    EXPECT_EQ(host.BoxTexts(), Names{});
    EXPECT_EQ(host.progressLog.back(), "destroy");
    ExpectCleanedUp();
    EXPECT_EQ(host.waitBegins, 1);
    // Nothing is deleted: what was written stays, the input untouched.
    EXPECT_EQ(ReadFileBytes(dir / "IN.0"), input.substr(0, 600));
    EXPECT_EQ(ReadFileBytes(path), input);
    EXPECT_FALSE(testing::FileExists(dir / "IN.1"));
}

// The input is measured when the job is made, but the file opened may be another one renamed
// over the name in between: it is split as the opened file is (fstat), never cut at the other's
// size with a checksum file vouching for the cut.
TEST_F(SplitFlowTest, AnInputRenamedOverBeforeTheOpenIsSplitAsOpened) {
    const std::string path = MakeInput("IN.BIN", 2500);
    testing::TempDir out;
    CSplitJob job(host, path, out.Path(), 1000, 0, 1, 0);
    ASSERT_EQ(job.PieceCount(), 3);
    const std::string bigger = testing::PatternBytes(3500, 9);
    testing::WriteFileBytes(dir / "NEW", bigger);
    std::filesystem::rename(dir / "NEW", path);
    EXPECT_EQ(job.Split(), 0);
    EXPECT_EQ(host.BoxTexts(), Names{});
    EXPECT_EQ(testing::ListDir(out.Path()), (Names{"IN.0", "IN.1", "IN.2", "IN.3"}));
    std::string joined;
    for (const char* piece : {"IN.0", "IN.1", "IN.2", "IN.3"}) {
        joined += ReadFileBytes(out / piece);
    }
    EXPECT_TRUE(joined == bigger);
    ExpectCleanedUp();

    // A file that opens as "regular" of size 0 but reads on (our own memory): an empty file,
    // whatever size the name had.
    testing::TempDir out2;
    host = testing::ScriptedHost();
    CSplitJob liar(host, path, out2.Path(), 1000, 0, 1, 0);
    std::filesystem::remove(path);
    std::filesystem::create_symlink("/proc/self/mem", path);
    EXPECT_EQ(liar.Split(), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{split_text::kEmptyInput, path}));
    EXPECT_EQ(testing::ListDir(out2.Path()), Names{});
}

TEST_F(SplitFlowTest, AFolderAsInputCannotBeOpenedAndLeavesNoPiece) {
    const std::string folder = dir / "FOLDER.D";
    std::filesystem::create_directory(folder);
    testing::WriteFileBytes(folder + "/x", "x");
    testing::TempDir out;
    testing::WriteFileBytes(out / "FOLDER.0", "kept");
    CSplitJob job(host, folder, out.Path(), 1, 0, 1, 0);
    ASSERT_GT(job.PieceCount(), 0);  // a folder has a size
    EXPECT_EQ(job.Split(), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{split_text::kSourceOpenFailed, folder + "\n(" + ErrnoReason(EISDIR) + ")"}));
    EXPECT_EQ(ReadFileBytes(out / "FOLDER.0"), "kept");
    EXPECT_EQ(testing::ListDir(out.Path()), Names{"FOLDER.0"});
    ExpectCleanedUp();
}

// A FIFO or a device shows a size of 0 but is no empty file: it gets the boxes a folder gets,
// without being opened (a FIFO with no writer would hold the job).
TEST_F(SplitFlowTest, AFifoOrADeviceAsInputIsNoEmptyFile) {
    const std::string fifo = dir / "PIPE";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToZero = dir / "ZERO.LNK";
    std::filesystem::create_symlink("/dev/zero", linkToZero);
    for (const std::string& input : {fifo, std::string("/dev/zero"), linkToZero}) {
        host = testing::ScriptedHost();
        testing::TempDir out;
        EXPECT_EQ(CSplitJob(host, input, out.Path(), 1000, 0, 1, 0).Split(), 1) << input;
        EXPECT_EQ(host.BoxTexts(), (Names{split_text::kSourceOpenFailed,
                                          input + "\n(" + ErrnoReason(kNotRegularFile) + ")"}))
            << input;
        EXPECT_EQ(testing::ListDir(out.Path()), Names{}) << input;
        EXPECT_EQ(host.progressLog, Names{}) << input;
    }
}

TEST_F(SplitFlowTest, WithoutConfirmationASuccessfulRunShowsNoBox) {
    for (std::int32_t confirm : {0, 2, -1}) {
        host = testing::ScriptedHost();
        const std::string path = MakeInput("IN.BIN", 2500);
        EXPECT_EQ(MakeJob(path, {dir.Path(), 1000, 0, 1, confirm}).Split(), 0);
        EXPECT_EQ(host.BoxTexts(), Names{}) << confirm;
    }
}

TEST_F(SplitFlowTest, AProgressWindowThatCannotBeMadeDoesNotStopTheRun) {
    host.failCreate = true;
    const std::string path = MakeInput("IN.BIN", 2500);
    EXPECT_EQ(MakeJob(path).Split(), 0);
    EXPECT_EQ(Written("IN.BIN"), (Names{"IN.0", "IN.1", "IN.2"}));
    EXPECT_EQ(ReadFileBytes(dir / "IN.2"), input.substr(2000));
    EXPECT_EQ(host.owner.log, (Names{"disable", "enable"}));
    ExpectCleanedUp();
}

TEST_F(SplitFlowTest, TheOwnerIsDisabledOnlyWhileTheWindowIsUp) {
    const std::string path = MakeInput("IN.BIN", 2500);
    bool ownerEnabledDuringRun = true;
    host.onDrain = [&] { ownerEnabledDuringRun = ownerEnabledDuringRun && host.owner.enabled; };
    host.PressCancelDuringPiece(1);
    host.Answers({Yes});
    EXPECT_EQ(MakeJob(path).Split(), 1);
    EXPECT_FALSE(ownerEnabledDuringRun);
    EXPECT_EQ(host.owner.log, (Names{"disable", "enable"}));
    ExpectCleanedUp();
}

}  // namespace
}  // namespace zelto
