// What a split leaves on disk: every piece holds exactly its share of the input.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "split/split_messages.h"
#include "split_test_support.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::JobSettings;
using testing::ReadFileBytes;

class SplitPiecesTest : public testing::SplitFixture {};

TEST_F(SplitPiecesTest, EveryPieceHoldsItsShareOfTheInput) {
    constexpr std::size_t kBuffer = 655360;
    struct Case {
        const char* what;
        std::size_t inputSize;
        std::int32_t pieceSize;
    } cases[] = {
        {"the largest small piece", 3 * kBuffer + 7, 655360},
        {"the smallest large piece", 3 * 655361 - 5, 655361},
        {"large pieces that are a multiple of the buffer", 2 * 2 * kBuffer + 9, 2 * 655360},
        {"an exact multiple of a small piece size", 3000, 1000},
        {"an exact multiple of a large piece size", 2 * 1457664, 1457664},
        {"the default piece size", 3000000, 1457664},
        {"an input smaller than one small piece", 10, 1000},
        {"an input smaller than one large piece", 1000, 1457664},
        {"one byte per piece", 7, 1},
        {"an input of one byte", 1, 655361},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        const std::string path = MakeInput("DATA.LZH", c.inputSize);
        JobSettings settings;
        settings.destFolder = folder.Path();
        settings.pieceSize = c.pieceSize;
        CSplitJob job = MakeJob(path, settings);
        EXPECT_EQ(job.Split(), 0) << c.what;
        const std::size_t pieces = (c.inputSize + c.pieceSize - 1) / c.pieceSize;
        Names expected;
        for (std::size_t k = 0; k < pieces; ++k) {
            expected.push_back("DATA." + std::to_string(k));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(testing::ListDir(folder.Path()), expected) << c.what;
        for (std::size_t k = 0; k < pieces; ++k) {
            EXPECT_EQ(ReadFileBytes(folder / ("DATA." + std::to_string(k))),
                      input.substr(k * c.pieceSize, c.pieceSize))
                << c.what << ", piece " << k;
        }
        EXPECT_EQ(ReadFileBytes(path), input) << "the input is never changed";
        EXPECT_EQ(host.BoxTexts(), Names{}) << c.what;
        ExpectCleanedUp();
    }
}

TEST_F(SplitPiecesTest, TheFirstNumberShiftsTheNamesOnly) {
    struct Case {
        std::int32_t first;
        std::int32_t noZeroPad;
        Names names;
    } cases[] = {
        {0, 0, {"IN.000", "IN.001", "IN.002"}},
        {1, 0, {"IN.001", "IN.002", "IN.003"}},
        {0, 1, {"IN.0", "IN.1", "IN.2"}},
        {1, 1, {"IN.1", "IN.2", "IN.3"}},
        {9, 0, {"IN.009", "IN.010", "IN.011"}},
        // The last piece may bear the highest number there is.
        {2147483645, 1, {"IN.2147483645", "IN.2147483646", "IN.2147483647"}},
    };
    for (const Case& c : cases) {
        testing::TempDir folder;
        const std::string path = MakeInput("IN.BIN", 2500);
        JobSettings settings{folder.Path(), 1000, c.first, c.noZeroPad, 0};
        EXPECT_EQ(MakeJob(path, settings).Split(), 0);
        EXPECT_EQ(testing::ListDir(folder.Path()), c.names);
        EXPECT_EQ(ReadFileBytes(folder / c.names[2]), input.substr(2000));
    }
}

// Each piece past 999 is named for its file and for the status line: the box comes once, for
// the first of them, and the run goes on.
TEST_F(SplitPiecesTest, NumbersFrom1000OnShowTheirBoxOnceAndTheRunGoesOn) {
    const std::string path = MakeInput("IN.BIN", 2500);
    JobSettings settings{dir.Path(), 1000, 999, 1, 0};
    EXPECT_EQ(MakeJob(path, settings).Split(), 0);
    EXPECT_EQ(Written("IN.BIN"), (Names{"IN.1000", "IN.1001", "IN.999"}));
    EXPECT_EQ(host.BoxTexts(), Names{split_text::kTooManyNumbers});
    ExpectCleanedUp();
}

// The higher pieces of an earlier, longer run would be joined with the new ones by a join from
// the first piece; they go, up to the first number missing. Pieces past that gap stay.
TEST_F(SplitPiecesTest, ASecondShorterRunRemovesTheHigherPiecesOfTheFirst) {
    const std::string path = MakeInput("IN.BIN", 5000, 1);
    EXPECT_EQ(MakeJob(path, {dir.Path(), 1000, 0, 1, 0}).Split(), 0);
    zelto::testing::WriteFileBytes(dir / "IN.6", "past a gap");
    MakeInput("IN.BIN", 1500, 2);
    EXPECT_EQ(MakeJob(path, {dir.Path(), 1000, 0, 1, 0}).Split(), 0);
    EXPECT_EQ(Written("IN.BIN"), (Names{"IN.0", "IN.1", "IN.6"}));
    EXPECT_EQ(ReadFileBytes(dir / "IN.0"), input.substr(0, 1000));
    EXPECT_EQ(ReadFileBytes(dir / "IN.1"), input.substr(1000));  // emptied, then rewritten
}

TEST_F(SplitPiecesTest, ShowsTheRunInTheProgressWindow) {
    const std::string path = MakeInput("REPORT.DOC", 2500);
    EXPECT_EQ(MakeJob(path, {dir.Path(), 1000, 0, 0, 0}).Split(), 0);
    EXPECT_EQ(
        host.progressLog,
        (Names{"create 作業中・・・", "range 0 100", "pos 0", "range 0 3",
               "status REPORT.DOC を分割中 ---> REPORT.000", "pos 1", "percent 33%",
               "status REPORT.DOC を分割中 ---> REPORT.001", "pos 2", "percent 66%",
               "status REPORT.DOC を分割中 ---> REPORT.002", "pos 3", "percent 100%", "destroy"}));
    EXPECT_EQ(host.owner.log, (Names{"disable", "enable"}));
    EXPECT_EQ(host.waitBegins, 1);
    EXPECT_EQ(host.waitRestores, 3);
    EXPECT_EQ(host.waitEnds, 1);
    ExpectCleanedUp();
}

TEST_F(SplitPiecesTest, ALargePieceRunShowsEveryPieceToo) {
    const std::string path = MakeInput("REPORT.DOC", 2 * 655361 + 10);
    EXPECT_EQ(MakeJob(path, {dir.Path(), 655361, 1, 1, 0}).Split(), 0);
    EXPECT_EQ(host.statusTexts,
              (Names{"REPORT.DOC を分割中 ---> REPORT.1", "REPORT.DOC を分割中 ---> REPORT.2",
                     "REPORT.DOC を分割中 ---> REPORT.3"}));
    EXPECT_EQ(host.progressLog.back(), "destroy");
    EXPECT_EQ(host.waitRestores, 3);
    ExpectCleanedUp();
}

// A piece of several buffers: the window is served after each full buffer, while the piece is
// still being written, and never for a piece of one buffer or less.
TEST_F(SplitPiecesTest, TheWindowIsServedBetweenTheChunksOfALargePiece) {
    constexpr std::int32_t kPiece = 2 * kCopyBufferSize + 5;
    const std::string path = MakeInput("IN.BIN", 2 * kPiece + 100);
    std::vector<std::pair<std::size_t, std::uintmax_t>> served;  // (piece, its size so far)
    host.onKeepAlive = [&] {
        const std::size_t piece = host.statusTexts.size();
        served.emplace_back(piece,
                            std::filesystem::file_size(dir / ("IN." + std::to_string(piece - 1))));
    };
    EXPECT_EQ(MakeJob(path, {dir.Path(), kPiece, 0, 1, 0}).Split(), 0);
    const std::vector<std::pair<std::size_t, std::uintmax_t>> expected{{1, kCopyBufferSize},
                                                                       {1, 2 * kCopyBufferSize},
                                                                       {2, kCopyBufferSize},
                                                                       {2, 2 * kCopyBufferSize}};
    EXPECT_EQ(served, expected);
    EXPECT_EQ(ReadFileBytes(dir / "IN.2"), input.substr(2 * kPiece));
    ExpectCleanedUp();
}

// Inputs of 2 GiB and more: a sparse input, so only the file system's zero pages are read.
// Every offset past 2 GiB is read and placed by the real code, and any piece boundary put one
// byte wrong shifts the markers of the pieces. The pieces are real files (a job never writes
// through a link), each removed once looked at.
TEST_F(SplitPiecesTest, InputsOf2GiBAndMoreSplitRight) {
    const std::int64_t size = (std::int64_t{1} << 31) + 1000;
    const std::string path = dir / "HUGE.IMG";
    {
        testing::WriteFileBytes(path, "");
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::pair<std::int64_t, char> markers[] = {
            {(std::int64_t{1} << 31) - 1, 'y'}, {std::int64_t{1} << 31, 'A'}, {size - 1, 'Z'}};
        for (auto [offset, byte] : markers) {
            out.seekp(offset);
            out.put(byte);
        }
    }
    testing::TempDir folder;
    CSplitJob job = MakeJob(path, {folder.Path(), 1073741824, 0, 0, 0});
    EXPECT_EQ(job.PieceCount(), 3);
    EXPECT_EQ(job.Split(), 0);
    std::filesystem::remove(path);
    EXPECT_EQ(FileSize(folder / "HUGE.000"), 1073741824);
    EXPECT_EQ(FileSize(folder / "HUGE.001"), 1073741824);
    {
        std::ifstream second(folder / "HUGE.001", std::ios::binary);
        second.seekg(1073741823);
        EXPECT_EQ(second.get(), 'y');
    }
    std::filesystem::remove(folder / "HUGE.000");
    std::filesystem::remove(folder / "HUGE.001");
    const std::string last = ReadFileBytes(folder / "HUGE.002");
    ASSERT_EQ(last.size(), 1000u);
    EXPECT_EQ(last.front(), 'A');
    EXPECT_EQ(last.back(), 'Z');
    EXPECT_EQ(last.substr(1, 998), std::string(998, '\0'));
    EXPECT_EQ(host.progressLog[3], "range 0 3");
    EXPECT_EQ(host.progressLog[host.progressLog.size() - 2], "percent 100%");
    ExpectCleanedUp();
}

}  // namespace
}  // namespace zelto
