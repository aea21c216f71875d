// The recovery data computed while a split writes its pieces: the same files, byte for byte,
// as the pass over the finished pieces makes; a piece that is not what the input held when
// its head was read is refused; a run given up writes nothing and leaves no thread behind.
#include "recovery/recovery_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/file.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_writer.h"
#include "task_limit.h"
#include "temp_dir.h"

namespace zelto::recovery {
namespace {

using zelto::testing::FileExists;
using zelto::testing::ListDir;
using zelto::testing::PatternBytes;
using zelto::testing::ReadFileBytes;
using zelto::testing::TempDir;
using zelto::testing::WriteFileBytes;

// An input cut into pieces of the given lengths, as a split leaves them.
struct CutInput {
    std::string input;  // its path
    std::vector<std::string> names;
    std::vector<std::uint64_t> lengths;
    std::vector<std::string> contents;
};

CutInput Cut(const TempDir& dir, const std::vector<std::uint64_t>& lengths) {
    CutInput cut;
    cut.input = dir / "INPUT";
    cut.lengths = lengths;
    const std::string whole =
        PatternBytes(std::accumulate(lengths.begin(), lengths.end(), std::size_t{0}), 9);
    WriteFileBytes(cut.input, whole);
    std::size_t at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        cut.names.push_back("P." + std::to_string(i));
        cut.contents.push_back(whole.substr(at, lengths[i]));
        at += lengths[i];
    }
    return cut;
}

RecoveryWriteRequest RequestFor(const TempDir& dir, const CutInput& cut, std::uint32_t count) {
    RecoveryWriteRequest request;
    request.folder = dir.Path();
    request.baseName = std::string(1, 'P');
    request.pieceNames = cut.names;
    request.count = count;
    return request;
}

// Each piece written, then handed over, as the split does; the files Finish writes.
std::vector<std::string> BuildDuringTheCut(const TempDir& dir, const CutInput& cut,
                                           std::uint32_t count, unsigned threads) {
    CFile input;
    EXPECT_TRUE(input.Open(cut.input, CFile::modeRead));
    RecoveryBuilder builder(RequestFor(dir, cut, count), input, cut.lengths, threads);
    for (std::size_t i = 0; i < cut.names.size(); ++i) {
        WriteFileBytes(dir / cut.names[i], cut.contents[i]);
        builder.PieceDone(i);
    }
    return builder.Finish();
}

std::vector<std::string> Contents(const TempDir& dir, const std::vector<std::string>& names) {
    std::vector<std::string> bytes;
    for (const std::string& name : names) {
        bytes.push_back(ReadFileBytes(dir / name));
    }
    return bytes;
}

// Pieces of one slice each, over pieces that span many of the builder's reads (4 KiB each) and
// an odd short last piece; empty pieces, which have no slice.
TEST(RecoveryBuilder, WritesTheBytesOfThePassAfterTheSplit) {
    const std::uint64_t mib = 1 << 20;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> lengths;
        std::uint32_t count;
        unsigned threads;
    } cases[] = {
        {"one piece", {5000}, 1, 4},
        {"short odd last piece, two slices", {4000, 4000, 4000, 1001}, 2, 4},
        {"ten of twelve, one thread: a batch and the rest", std::vector<std::uint64_t>(12, 3000),
         10, 1},
        {"empty pieces among them", {0, 700, 0, 700, 3}, 2, 3},
        {"many reads and locked column ranges", {100000, 99999}, 2, 2},
        {"pieces larger than a read, odd end",
         {2 * mib + 70000, 2 * mib + 70000, 2 * mib + 70000, mib + 3},
         3,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const CutInput cut = Cut(dir, c.lengths);
        const std::vector<std::string> during = BuildDuringTheCut(dir, cut, c.count, c.threads);
        ASSERT_EQ(during.size(), c.count + 1u);
        const std::vector<std::string> made = Contents(dir, during);
        for (const std::string& name : during) {
            ::unlink((dir / name).c_str());
        }
        const std::vector<std::string> after = WriteRecoveryFiles(RequestFor(dir, cut, c.count));
        ASSERT_EQ(after, during);
        const std::vector<std::string> expected = Contents(dir, after);
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_TRUE(made[k] == expected[k]) << after[k];
        }
    }
}

// With no thread to be had (ulimit -u), the work is done on the split's own thread, with the
// same bytes.
TEST(RecoveryBuilder, WorksOnTheCallersThreadWhenNoneCanBeStarted) {
    TempDir dir;
    const CutInput cut = Cut(dir, {3000, 3000, 3000, 999});
    // The check runs as a user of its own when we are root: it writes into the folder too.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::vector<std::string> names = BuildDuringTheCut(dir, cut, 2, 4);
    const std::vector<std::string> expected = Contents(dir, names);
    for (const std::string& name : names) {
        ::unlink((dir / name).c_str());
    }
    auto sameBytes = [&] {
        CFile input;
        if (!input.Open(cut.input, CFile::modeRead)) {
            return false;
        }
        RecoveryBuilder builder(RequestFor(dir, cut, 2), input, cut.lengths, 4);
        for (std::size_t i = 0; i < cut.names.size(); ++i) {
            builder.PieceDone(i);
        }
        const bool same = Contents(dir, builder.Finish()) == expected;
        return same && (builder.Threads() == 0 || ::geteuid() != 0);
    };
    EXPECT_EQ(testing::ExitStatusUnderTaskLimit(1, sameBytes), 0);
}

// What is on disk must be what the ids were made from: a piece whose head differs from the
// input's, one that grew or shrank, one that is gone. Nothing is written.
TEST(RecoveryBuilder, APieceThatIsNotWhatTheInputHeldIsRefused) {
    struct Case {
        const char* what;
        std::string (*damage)(std::string);
    } cases[] = {
        {"head changed",
         [](std::string b) {
             b[10] ^= 1;
             return b;
         }},
        {"head changed past the first read",
         [](std::string b) {
             b[16000] ^= 1;
             return b;
         }},
        {"grown", [](std::string b) { return b + "x"; }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"gone", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const CutInput cut = Cut(dir, {20000, 20000, 20000});
        CFile input;
        ASSERT_TRUE(input.Open(cut.input, CFile::modeRead));
        RecoveryBuilder builder(RequestFor(dir, cut, 1), input, cut.lengths, 2);
        for (std::size_t i = 0; i < cut.names.size(); ++i) {
            if (i != 1 || c.damage != nullptr) {
                WriteFileBytes(dir / cut.names[i],
                               i == 1 ? c.damage(cut.contents[i]) : cut.contents[i]);
            }
            builder.PieceDone(i);
        }
        EXPECT_THROW(builder.Finish(), RecoveryError);
        EXPECT_FALSE(FileExists(dir / "P.par2"));
        EXPECT_FALSE(FileExists(dir / "P.vol0+1.par2"));
    }
}

std::size_t ThreadsOfThisProcess() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                      std::filesystem::directory_iterator{}));
}

// A joined thread leaves /proc a moment after join returns: the count, once it has gone down.
std::size_t ThreadsOnceSettled(std::size_t expected) {
    std::size_t now = ThreadsOfThisProcess();
    for (int wait = 0; wait < 1000 && now != expected; ++wait) {
        ::usleep(1000);
        now = ThreadsOfThisProcess();
    }
    return now;
}

// A split that stops after some pieces: the builder goes without writing, and its threads
// with it; a progress callback that throws (Cancel) does the same from Finish.
TEST(RecoveryBuilder, ARunGivenUpWritesNothingAndLeavesNoThread) {
    TempDir dir;
    const CutInput cut = Cut(dir, std::vector<std::uint64_t>(6, 5000));
    const std::size_t before = ThreadsOfThisProcess();
    const std::vector<std::string> files = ListDir(dir.Path());
    {
        CFile input;
        ASSERT_TRUE(input.Open(cut.input, CFile::modeRead));
        RecoveryBuilder builder(RequestFor(dir, cut, 2), input, cut.lengths, 4);
        EXPECT_EQ(builder.Threads(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            WriteFileBytes(dir / cut.names[i], cut.contents[i]);
            builder.PieceDone(i);
        }
    }
    {
        CFile input;
        ASSERT_TRUE(input.Open(cut.input, CFile::modeRead));
        RecoveryBuilder builder(RequestFor(dir, cut, 2), input, cut.lengths, 4);
        for (std::size_t i = 0; i < cut.names.size(); ++i) {
            WriteFileBytes(dir / cut.names[i], cut.contents[i]);
            builder.PieceDone(i);
        }
        EXPECT_THROW(
            builder.Finish([](std::uint64_t, std::uint64_t) { throw RecoveryError("stop"); }),
            RecoveryError);
    }
    EXPECT_EQ(ThreadsOnceSettled(before), before);
    for (const std::string& name : ListDir(dir.Path())) {
        EXPECT_FALSE(name.ends_with(".par2")) << name;
    }
}

// Under a limit of address space (ulimit -v) the builder's threads were started until the next
// failed, and the split then failed for want of memory on its next allocation: the room the
// rest of the split needs is left, with fewer threads, and the files are still made.
TEST(RecoveryBuilder, LeavesTheSplitRoomUnderAnAddressSpaceLimit) {
    TempDir dir;
    const CutInput cut = Cut(dir, std::vector<std::uint64_t>(6, 5000));
    for (std::size_t i = 0; i < cut.names.size(); ++i) {
        WriteFileBytes(dir / cut.names[i], cut.contents[i]);
    }
    auto roomLeft = [&] {
        CFile input;
        if (!input.Open(cut.input, CFile::modeRead)) {
            return false;
        }
        RecoveryBuilder builder(RequestFor(dir, cut, 2), input, cut.lengths, 16);
        constexpr std::size_t kSplitsNeed = 12 << 20;
        std::unique_ptr<char[]> rest(new char[kSplitsNeed]);
        std::memset(rest.get(), 1, kSplitsNeed);
        for (std::size_t i = 0; i < cut.names.size(); ++i) {
            builder.PieceDone(i);
        }
        return builder.Finish().size() == 3;
    };
    EXPECT_EQ(testing::ExitStatusUnderAddressLimit(24u << 20, roomLeft), 0)
        << "1: no files, 2: no limit set, 4: out of memory";
}

TEST(RecoveryBuilder, FitsOnlyWhatTheBudgetHolds) {
    const std::uint64_t budget = 256ull << 20;
    EXPECT_TRUE(RecoveryBuilder::Fits(10, 1457664, budget));
    EXPECT_TRUE(RecoveryBuilder::Fits(150, 1457664, budget));
    EXPECT_FALSE(RecoveryBuilder::Fits(200, 1457664, budget));
    EXPECT_FALSE(RecoveryBuilder::Fits(1, budget + 1, budget));
    EXPECT_FALSE(RecoveryBuilder::Fits(2, 2147483647, budget));
}

}  // namespace
}  // namespace zelto::recovery
