// Every way of copying a range gives the same bytes: the clone, the kernel's copy and read and
// write, each forced, with the fallbacks they take on files that refuse them.
#include "platform/range_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::PatternBytes;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct Forced {
    const char* name;
    CopyMethod cheapest;
};
constexpr Forced kMethods[] = {
    {"clone first", CopyMethod::Clone},
    {"kernel copy first", CopyMethod::Kernel},
    {"read and write", CopyMethod::ReadWrite},
};

class RangeCopyTest : public ::testing::Test {
  protected:
    void TearDown() override { LimitCopyMethods(CopyMethod::Clone); }
    TempDir dir;
};

TEST_F(RangeCopyTest, EachMethodGivesTheSameBytesForAnyRange) {
    // Whole blocks, a run that ends inside a block, a start inside one, the input's end.
    const std::string bytes = PatternBytes(3 * 65536 + 1000, 3);
    WriteFileBytes(dir / "in", bytes);
    struct Range {
        std::int64_t from;
        std::size_t count;
    };
    const Range ranges[] = {{0, 65536},     {65536, 131072}, {4096, 5000},    {100, 65536},
                            {196608, 1000}, {196608, 65536}, {200000, 65536}, {0, 0}};
    for (const Forced& method : kMethods) {
        for (auto wanted : {RangeCopier::Bytes::NotNeeded, RangeCopier::Bytes::OfTheInput,
                            RangeCopier::Bytes::AsWritten}) {
            SCOPED_TRACE(std::string(method.name) + ", bytes " +
                         std::to_string(static_cast<int>(wanted)));
            LimitCopyMethods(method.cheapest);
            CFile in;
            ASSERT_TRUE(in.Open(dir / "in", CFile::modeRead));
            CopyBuffer buffer = MakeCopyBuffer(131072);
            for (const Range& range : ranges) {
                CFile out;
                ASSERT_TRUE(out.Open(dir / "out", CFile::modeCreate));
                RangeCopier copier;
                std::string expected = range.from < static_cast<std::int64_t>(bytes.size())
                                           ? bytes.substr(range.from, range.count)
                                           : "";
                // Into the middle of the output too, after what an earlier copy put there.
                WriteAt(out, 0, bytes.data(), 4096);
                const std::size_t got =
                    copier.Copy(in, range.from, out, 4096, range.count, buffer.get(), wanted);
                EXPECT_EQ(got, expected.size()) << range.from << "+" << range.count;
                out.Close();
                EXPECT_EQ(ReadFileBytes(dir / "out"), bytes.substr(0, 4096) + expected)
                    << range.from << "+" << range.count;
                if (method.cheapest == CopyMethod::ReadWrite ||
                    wanted == RangeCopier::Bytes::AsWritten ||
                    (wanted == RangeCopier::Bytes::OfTheInput && got > 0 &&
                     copier.LastMethod() != CopyMethod::Clone)) {
                    EXPECT_EQ(copier.LastMethod(), CopyMethod::ReadWrite);
                }
                if (wanted != RangeCopier::Bytes::NotNeeded) {
                    EXPECT_EQ(std::string(buffer.get(), got), expected);  // the bytes to hash
                }
            }
        }
    }
}

TEST_F(RangeCopyTest, FilesTheKernelCannotCopyFallBackToReadAndWrite) {
    // A /proc file says it is empty and the kernel copies nothing from it; a file on another
    // file system (memory) may be refused by the kernel's copy.
    std::vector<std::string> inputs = {"/proc/self/mountinfo"};
    const std::string shm = "/dev/shm/zelto-range-copy-" + std::to_string(::getpid());
    if (std::filesystem::is_directory("/dev/shm")) {
        WriteFileBytes(shm, PatternBytes(300000, 4));
        inputs.push_back(shm);
    }
    for (const std::string& path : inputs) {
        for (const Forced& method : kMethods) {
            SCOPED_TRACE(path + " / " + method.name);
            LimitCopyMethods(method.cheapest);
            const std::string expected = ReadFileBytes(path);
            ASSERT_FALSE(expected.empty());
            CFile in, out;
            ASSERT_TRUE(in.Open(path, CFile::modeRead));
            ASSERT_TRUE(out.Open(dir / "out", CFile::modeCreate));
            CopyBuffer buffer = MakeCopyBuffer(65536);
            RangeCopier copier;
            std::int64_t at = 0;
            while (std::size_t got = copier.Copy(in, at, out, at, 65536, buffer.get())) {
                at += static_cast<std::int64_t>(got);
            }
            out.Close();
            EXPECT_EQ(ReadFileBytes(dir / "out"), expected);
        }
    }
    std::filesystem::remove(shm);
}

}  // namespace
}  // namespace zelto
