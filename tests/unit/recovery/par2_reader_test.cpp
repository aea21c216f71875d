// Damaged, foreign and hostile PAR2 files: a clear refusal or a set that keeps its promises.
#include <gtest/gtest.h>

#include <filesystem>

#include "par2_read_check.h"
#include "platform/crc32.h"
#include "platform/md5.h"
#include "recovery/par2_packets.h"
#include "recovery/par2_reader.h"
#include "recovery/recovery_messages.h"
#include "temp_dir.h"

namespace zelto::recovery {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(ZELTO_FUZZ_CORPUS) / "par2_reader_fuzz";

TEST(Par2Reader, EveryCorpusInputIsRefusedClearlyOrReadSoundly) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        EXPECT_EQ(zelto::testing::CheckPar2Read(entry.path()), "") << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(Par2Reader, HostileFilesGetTheirOwnMessages) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"slice-size-not-multiple-of-4", recovery_text::kBadSliceSize},
        {"huge-file-count", recovery_text::kSetTooLarge},
        {"huge-length-few-checksums", recovery_text::kSetTooLarge},
    };
    for (const Case& c : cases) {
        const auto set = ReadRecoverySet({(kCorpus / c.file).string()});
        ASSERT_FALSE(set.has_value()) << c.file;
        EXPECT_EQ(set.error(), c.message) << c.file;
    }
    const auto none = ReadRecoverySet({"/nonexistent/x.par2"});
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error(),
              std::string(recovery_text::kRecoveryFileUnreadable) + " (/nonexistent/x.par2)");
}

// Checksums for more slices than any set within the limits has, in a packet whose MD5 checks
// out: refused as too large, not kept.
TEST(Par2Reader, ChecksumsBeyondTheLimitsAreRefusedNotKept) {
    zelto::testing::TempDir dir;
    const Md5Digest id = Md5Of("x", 1);
    std::vector<InputFileEntry> files(1);
    files[0].id = id;
    const std::string main = MainPacketBody(4, files);
    const Md5Digest setId = Md5Of(main.data(), main.size());
    std::string description(reinterpret_cast<const char*>(id.data()), 16);
    description += std::string(32, '\0');
    PutLe64(description, 4);
    description += "x";
    std::string checksums(reinterpret_cast<const char*>(id.data()), 16);
    checksums += std::string(20 * kMaxInputSlices + 20, '\0');
    zelto::testing::WriteFileBytes(dir / "big.par2",
                                   Packet(setId, kMainPacket, main) +
                                       Packet(setId, kFileDescriptionPacket, description) +
                                       Packet(setId, kSliceChecksumPacket, checksums));
    const auto set = ReadRecoverySet({dir / "big.par2"});
    ASSERT_FALSE(set.has_value());
    EXPECT_EQ(set.error(), recovery_text::kSetTooLarge);
}

// A volume cut in half still gives its critical packets; one with another set's packets in
// the middle keeps to the set its packets name most.
TEST(Par2Reader, DamagedAndMixedFilesStillGiveTheirSet) {
    const auto cut = ReadRecoverySet({(kCorpus / "truncated-volume").string()});
    ASSERT_TRUE(cut.has_value()) << cut.error();
    EXPECT_EQ(cut->description.files.size(), 2u);
    EXPECT_LT(cut->recovery.size(), 2u);  // the second slice was in the half cut off
    const auto lying = ReadRecoverySet({(kCorpus / "length-that-lies").string()});
    ASSERT_TRUE(lying.has_value()) << lying.error();
    EXPECT_EQ(lying->recovery.size(), 1u);
    const auto mixed = ReadRecoverySet({(kCorpus / "two-sets-mixed").string()});
    ASSERT_TRUE(mixed.has_value()) << mixed.error();
    EXPECT_EQ(mixed->description.files.size(), 2u);
    EXPECT_EQ(mixed->description.files[0].name.substr(0, 2), "A.");
}

// Packets wherever the reader's window of the file ends: a magic or a header cut by it, a file
// whose packets come after more than one window of other bytes.
TEST(Par2Reader, PacketsAcrossTheReadWindowAreFound) {
    zelto::testing::TempDir dir;
    InputFileEntry file;
    file.name = "x";
    file.length = 4;
    file.md5 = Md5Of("abcd", 4);
    file.md5First16k = file.md5;
    file.id = Md5Of("x", 1);
    file.slices = {{file.md5, Crc32(0, "abcd", 4)}};
    const std::string main = MainPacketBody(4, {file});
    const Md5Digest setId = Md5Of(main.data(), main.size());
    std::string description(reinterpret_cast<const char*>(file.id.data()), 16);
    description.append(reinterpret_cast<const char*>(file.md5.data()), 16);
    description.append(reinterpret_cast<const char*>(file.md5.data()), 16);
    PutLe64(description, 4);
    description += "x";
    description.resize((description.size() + 3) / 4 * 4, '\0');
    std::string checksums(reinterpret_cast<const char*>(file.id.data()), 16);
    checksums.append(reinterpret_cast<const char*>(file.md5.data()), 16);
    PutLe32(checksums, file.slices[0].crc32);
    const std::string packets = Packet(setId, kMainPacket, main) +
                                Packet(setId, kFileDescriptionPacket, description) +
                                Packet(setId, kSliceChecksumPacket, checksums);
    constexpr std::size_t kWindow = 1 << 20;
    for (std::size_t junk :
         {std::size_t{0}, kWindow - 4, kWindow - 20, kWindow - 70, kWindow + 1, 2 * kWindow + 3}) {
        zelto::testing::WriteFileBytes(dir / "x.par2", std::string(junk, 'j') + packets);
        const auto set = ReadRecoverySet({dir / "x.par2"});
        ASSERT_TRUE(set.has_value()) << junk << ": " << set.error();
        ASSERT_EQ(set->description.files.size(), 1u) << junk;
        EXPECT_EQ(set->description.files[0].name, "x") << junk;
        EXPECT_EQ(set->description.files[0].slices, file.slices) << junk;
    }
}

}  // namespace
}  // namespace zelto::recovery
