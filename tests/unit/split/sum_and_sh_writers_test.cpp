// The checksum file and the sh joiner: what the split hashed while copying, written in
// sha256sum's format, and the set handed to the joiner's text.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/digest_list.h"
#include "platform/sha256.h"
#include "set/sh_joiner.h"
#include "split/split_messages.h"
#include "split_test_support.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::JobSettings;
using testing::ReadFileBytes;

std::string Hex(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return ToHex(hash.Final());
}

class SumAndShWritersTest : public testing::SplitFixture {
  protected:
    // A split of `name` told to hash, with its pieces' bytes in order.
    CSplitJob SplitHashing(const std::string& name, std::size_t size, JobSettings s) {
        CSplitJob job = MakeJob(MakeInput(name, size), s);
        job.WillWrite(false, false, true, true);
        EXPECT_EQ(job.Split(), 0);
        return job;
    }
};

TEST_F(SumAndShWritersTest, TheChecksumFileHoldsEveryPieceThenTheWhole) {
    struct Case {
        const char* what;
        std::size_t size;
        JobSettings settings;
        Names pieces;
    } cases[] = {
        {"small pieces, zeros",
         2500,
         {"", 1000, 0, 0, 0},
         {"ソフト.000", "ソフト.001", "ソフト.002"}},
        {"an exact multiple, from 1", 2000, {"", 1000, 1, 1, 0}, {"ソフト.1", "ソフト.2"}},
        {"large pieces in chunks",
         2 * 655361 + 7,
         {"", 655361, 0, 1, 0},
         {"ソフト.0", "ソフト.1", "ソフト.2"}},
        {"one piece", 10, {"", 1000, 0, 1, 0}, {"ソフト.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = testing::ScriptedHost();
        CSplitJob job = SplitHashing("ソフト.txt", c.size, c.settings);
        ASSERT_EQ(job.WriteSumFile(), 0);
        // UTF-8 names and LF lines, as sha256sum writes them.
        std::string expected;
        std::size_t at = 0;
        for (const std::string& piece : c.pieces) {
            const std::string bytes = ReadFileBytes(dir / piece);
            EXPECT_EQ(bytes, input.substr(at, bytes.size()));
            at += bytes.size();
            expected += Hex(bytes) + "  " + piece + "\n";
        }
        expected += Hex(input) + "  ソフト.txt\n";
        EXPECT_EQ(ReadFileBytes(dir / "ソフト.sha256"), expected);
        EXPECT_EQ(host.BoxTexts(), Names{});
    }
}

TEST_F(SumAndShWritersTest, TheShJoinerGetsTheNamesSizesAndHash) {
    CSplitJob job = SplitHashing("A 'B'.bin", 2500, {"", 1000, 0, 1, 0});
    ASSERT_EQ(job.WriteShFile(), 0);
    ShJoinerSet set;
    set.outputName = "A 'B'.bin";
    set.pieces = {{"A 'B'.0", 1000}, {"A 'B'.1", 1000}, {"A 'B'.2", 500}};
    set.sha256Hex = Hex(input);
    set.sumFileName = "A 'B'.sha256";
    EXPECT_EQ(ReadFileBytes(dir / "A 'B'.sh"), ShJoinerScript(set));
    // Friendly to ./NAME.sh; `sh NAME.sh` is the documented way.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(::stat((dir / "A 'B'.sh").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0777 & ~mask);

    // Without the checksum file there is no hash to check against.
    std::filesystem::remove(dir / "A 'B'.sh");
    CSplitJob unhashed = MakeJob(dir / "A 'B'.bin", {"", 1000, 0, 1, 0});
    ASSERT_EQ(unhashed.Split(), 0);
    ASSERT_EQ(unhashed.WriteShFile(), 0);
    ShJoinerSet without = set;
    without.sha256Hex.reset();
    EXPECT_EQ(ReadFileBytes(dir / "A 'B'.sh"), ShJoinerScript(without));
}

TEST_F(SumAndShWritersTest, TheNewWritersShowNoMore999Boxes) {
    // 1002 pieces from 0: numbers 1000 and 1001 give the box, in the split and in each of the
    // batch file and the list as often as they name those pieces.
    CSplitJob job = MakeJob(MakeInput("DATA.BIN", 1002), {"", 1, 0, 1, 0});
    job.WillWrite(true, true, true, true);
    ASSERT_EQ(job.Split(), 0);
    ASSERT_EQ(job.WriteBatchFile(), 0);
    ASSERT_EQ(job.WriteRestoreList(), 0);
    const std::size_t before = host.boxes.size();
    ASSERT_GT(before, 0u);
    ASSERT_EQ(job.WriteSumFile(), 0);
    ASSERT_EQ(job.WriteShFile(), 0);
    EXPECT_EQ(host.boxes.size(), before);
    const std::string sums = ReadFileBytes(dir / "DATA.sha256");
    EXPECT_NE(sums.find("  DATA.1001\n"), std::string::npos);
}

TEST_F(SumAndShWritersTest, ManyPiecesDigestsComeBackInOrderAndLeaveNoFileBehind) {
    // More pieces than the digests held in memory: the rest wait in an unnamed file beside
    // the pieces, which no listing shows and which the checksum file reads back in order.
    const std::size_t count = 2 * DigestList::kBatch + 3;
    CSplitJob job = MakeJob(MakeInput("MANY.BIN", count), {"", 1, 0, 1, 0});
    job.WillWrite(false, false, true, false);
    ASSERT_EQ(job.Split(), 0);
    ASSERT_EQ(job.WriteSumFile(), 0);
    std::string expected;
    for (std::size_t k = 0; k < count; ++k) {
        expected += Hex(input.substr(k, 1)) + "  MANY." + std::to_string(k) + "\n";
    }
    expected += Hex(input) + "  MANY.BIN\n";
    EXPECT_EQ(ReadFileBytes(dir / "MANY.sha256"), expected);
    EXPECT_EQ(testing::ListDir(dir.Path()).size(), count + 2);  // the pieces, the input, the sums
}

TEST_F(SumAndShWritersTest, WithoutTheSplitsHashesNoChecksumFileIsWritten) {
    CSplitJob job = MakeJob(MakeInput("DATA.BIN", 100), {"", 1000, 0, 1, 0});
    ASSERT_EQ(job.Split(), 0);
    EXPECT_EQ(job.WriteSumFile(), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{split_text::kCannotCreateFile, dir / "DATA.sha256"}));
    EXPECT_FALSE(testing::FileExists(dir / "DATA.sha256"));
}

}  // namespace
}  // namespace zelto
