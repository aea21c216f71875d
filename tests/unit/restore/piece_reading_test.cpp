// One piece read on its own, as the repair's look at the pieces reads it: the digest of exactly
// its bytes, or why it cannot be read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(ReadPiece, GivesTheDigestOfASoundPieceAndWhyAnotherIsNot) {
    TempDir dir;
    const std::string bytes = PatternBytes(3 * kCopyBufferSize + 7, 1);
    WriteFileBytes(dir / "A", bytes);
    ASSERT_EQ(::symlink((dir / "A").c_str(), (dir / "LINK").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "FOLDER").c_str(), 0700), 0);
    Sha256Digest digest{};
    EXPECT_EQ(ReadPiece(dir / "A", digest), PieceState::Sound);
    EXPECT_EQ(digest, DigestOf(bytes));
    for (const char* name : {"MISSING", "LINK", "FOLDER"}) {
        EXPECT_EQ(ReadPiece(dir / name, digest), PieceState::Missing) << name;
    }
    // "Regular", of size 0, yet it reads: more bytes than its size.
    EXPECT_EQ(ReadPiece("/proc/self/status", digest), PieceState::Unreadable);
}

}  // namespace
}  // namespace zelto::testing
