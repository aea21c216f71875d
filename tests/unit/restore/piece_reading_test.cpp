// The whole file's stream through the pieces: the bytes of every piece in order, however their
// sizes fall against the read-ahead's buffers, and a clear no when one cannot be read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>

#include "platform/sha256.h"
#include "restore/piece_reading.h"
#include "split/split_job.h"
#include "task_limit.h"
#include "temp_dir.h"

namespace zelto::testing {
namespace {

Sha256Digest DigestOf(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Final();
}

TEST(HashInOrder, GivesTheDigestOfThePiecesJoined) {
    TempDir dir;
    // Empty, one byte, a buffer less one, a buffer, and more than the whole read-ahead holds.
    const std::size_t sizes[] = {0, 1, kCopyBufferSize - 1, kCopyBufferSize,
                                 5 * kCopyBufferSize + 3};
    std::vector<std::string> paths;
    std::string joined;
    std::uint32_t seed = 1;
    for (std::size_t size : sizes) {
        const std::string bytes = PatternBytes(size, seed);
        paths.push_back(dir / ("P." + std::to_string(seed++)));
        WriteFileBytes(paths.back(), bytes);
        joined += bytes;
    }
    const std::atomic<bool> stop{false};
    Sha256 whole;
    EXPECT_TRUE(HashInOrder(paths, whole, stop));
    EXPECT_EQ(whole.Final(), DigestOf(joined));
    // With no thread to read ahead (ulimit -u), the same stream on the calling thread. The
    // child runs as a user of its own: the folder is open to it.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    EXPECT_EQ(ExitStatusUnderTaskLimit(1,
                                       [&] {
                                           Sha256 alone;
                                           return HashInOrder(paths, alone, stop) &&
                                                  alone.Final() == DigestOf(joined);
                                       }),
              0);
}

TEST(HashInOrder, APieceThatCannotBeReadWholeIsANo) {
    TempDir dir;
    WriteFileBytes(dir / "A", PatternBytes(3 * kCopyBufferSize, 1));
    WriteFileBytes(dir / "C", PatternBytes(10, 3));
    ASSERT_EQ(::mkdir((dir / "FOLDER").c_str(), 0700), 0);
    const std::atomic<bool> stop{false};
    for (const char* second : {"MISSING", "FOLDER"}) {
        SCOPED_TRACE(second);
        Sha256 whole;
        EXPECT_FALSE(HashInOrder({dir / "A", dir / second, dir / "C"}, whole, stop));
    }
    // Raised before the stream starts: nothing is read, and no piece is said to be bad.
    const std::atomic<bool> stopped{true};
    Sha256 whole;
    EXPECT_TRUE(HashInOrder({dir / "MISSING"}, whole, stopped));
}

}  // namespace
}  // namespace zelto::testing
