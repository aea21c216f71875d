// A split and a restore give the same bytes and the same checksum file whichever way the
// bytes are copied (each method forced), with and without the hashes.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/job_driver.h"
#include "platform/range_copy.h"
#include "platform/sha256.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::PatternBytes;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;

// Splits a patterned input and restores it under each forced copy method, and checks that the
// rebuilt bytes and the checksum lines come out the same. The method is not passed to the jobs:
// LimitCopyMethods sets it beforehand, and ExecuteSplit and ExecuteRestore then run under it. Hex
// computes the expected digests from the bytes held in memory, not from the files the jobs wrote.
std::string Hex(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return ToHex(hash.Final());
}

TEST(CopyMethodsTest, SplitAndRestoreGiveTheSameBytesWithEveryMethod) {
    // Pieces of whole blocks and pieces that are not; larger than a copy chunk and smaller.
    const std::string input = PatternBytes(5 * 262144 + 777, 8);
    struct Forced {
        const char* name;
        CopyMethod cheapest;
    };
    const Forced methods[] = {{"clone", CopyMethod::Clone},
                              {"kernel", CopyMethod::Kernel},
                              {"read and write", CopyMethod::ReadWrite}};
    for (const Forced& method : methods) {
        // The full input is 1311497 bytes: size 262144 gives five whole pieces and one of 777,
        // size 700001 gives two, the second of 611496.
        for (std::int32_t pieceSize : {262144, 700001, 1}) {
            for (bool sums : {true, false}) {
                if (pieceSize == 1 && !sums) {
                    continue;
                }
                SCOPED_TRACE(std::string(method.name) + " / " + std::to_string(pieceSize) +
                             (sums ? " / with sums" : ""));
                LimitCopyMethods(method.cheapest);
                TempDir dir;
                // One-byte pieces are cut from 900 bytes only. A split into more than 999 pieces
                // shows a box, and the check for no boxes would then fail.
                const std::string data = pieceSize == 1 ? input.substr(0, 900) : input;
                WriteFileBytes(dir / "DATA.BIN", data);
                ScriptedHost host;
                SplitOptions split;
                split.cutPath = dir / "set/";
                std::filesystem::create_directory(split.cutPath);
                split.cutSize = pieceSize;
                split.sumFile = sums ? 1 : 0;
                split.batFile = 0;
                split.shFile = 0;
                ASSERT_EQ(ExecuteSplit(host, dir / "DATA.BIN", split), 0);
                if (sums) {
                    const std::string text = ReadFileBytes(dir / "set/DATA.sha256");
                    EXPECT_NE(text.find(Hex(data) + "  DATA.BIN\n"), std::string::npos);
                    EXPECT_NE(text.find(Hex(data.substr(0, pieceSize)) + "  DATA.0\n"),
                              std::string::npos);
                }
                // With the input gone, the bytes compared below can come only from the pieces in
                // set/.
                std::filesystem::remove(dir / "DATA.BIN");
                ASSERT_EQ(ExecuteRestore(host, dir / "set/DATA.zlt", RestoreOptions{}), 0);
                EXPECT_EQ(ReadFileBytes(dir / "set/DATA.BIN"), data);
                EXPECT_TRUE(host.BoxTexts().empty());
            }
        }
    }
    // The loop ends on ReadWrite, so the limit is put back for tests that run later in the same
    // process.
    LimitCopyMethods(CopyMethod::Clone);
}

}  // namespace
}  // namespace zelto
