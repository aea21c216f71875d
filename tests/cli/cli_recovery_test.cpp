// zelto-cli's recovery files from the outside: split --recovery, verify's verdict, repair, the
// restore's question, and par2 on the same sets.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli_fixture.h"
#include "platform/md5.h"
#include "platform/sha256.h"
#include "recovery/recovery_messages.h"

namespace zelto::testing {
namespace {

class CliRecoveryTest : public CliTest {
  protected:
    // DATA.BIN of 5 pieces of 100000 bytes (the last 50000) with `count` recovery files.
    void SplitWithRecovery(const std::string& count, const std::string& name = "DATA.BIN") {
        m_input = PatternBytes(450000, 5);
        WriteFileBytes(Data(name), m_input);
        const CliResult result =
            Run({"split", "-q", "-b", "100000", "--recovery", count, Data(name)});
        ASSERT_EQ(result.status, 0) << result.err;
        m_name = name;
    }
    std::string Stem() const { return m_name.substr(0, m_name.find('.')); }
    std::string Piece(int n) const { return Data(Stem() + "." + std::to_string(n)); }
    std::string List() const { return Data(Stem() + ".zlt"); }

    std::string m_input, m_name;
};

TEST_F(CliRecoveryTest, SplitWritesTheIndexAndOneVolumePerRecoveryPieceAndTheirChecksums) {
    SplitWithRecovery("2");
    const std::vector<std::string> files = ListDir(Data());
    for (const char* name : {"DATA.par2", "DATA.vol0+1.par2", "DATA.vol1+1.par2"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    }
    const std::string sums = ReadFileBytes(Data("DATA.sha256"));
    EXPECT_NE(sums.find("  DATA.vol1+1.par2\n"), std::string::npos);
    // The whole file's line stays the last.
    EXPECT_EQ(sums.substr(sums.rfind("  ")), "  DATA.BIN\n");
    const std::string check =
        "cd '" + Data() + "' && sha256sum -c --quiet --ignore-missing DATA.sha256";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// A split of 30 MB with three recovery files under limits of address space (ulimit -v) from 30
// to 60 MB: every one holds it, with every file written. It held at 20, 25 and 35 MB and failed
// at 30 and 40 ("out of memory"): the thread stacks (8 MiB each, a finished one kept for the
// next), the slices kept after they were written and a second pass that tried only the whole
// budget took what a smaller one does with. (Below 30 MB the margin is a few threads' worth,
// which the machine's load decides.)
TEST_F(CliRecoveryTest, EveryAddressSpaceLimitFrom30MegabytesHoldsTheSplit) {
    // The sanitizers reserve terabytes of address space for their shadow memory, more than any
    // limit here: under them the same splits run without one, and are still checked.
    const bool sanitized = std::getenv("ASAN_OPTIONS") != nullptr;
    WriteFileBytes(Data("IN.bin"), PatternBytes(30000000, 6));
    for (unsigned long long megabytes = 30; megabytes <= 60; megabytes += 5) {
        SCOPED_TRACE(megabytes);
        CliStart limited;
        limited.addressSpace = sanitized ? 0 : megabytes << 20;
        const CliResult split =
            Run({"split", "-q", "-y", "--recovery", "3", Data("IN.bin")}, limited);
        EXPECT_EQ(split.status, 0) << split.err;
        const CliResult verify = Run({"verify", Data("IN.zlt")});
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
        EXPECT_TRUE(FileExists(Data("IN.vol2+1.par2")));
        for (const std::string& name : ListDir(Data())) {
            if (name != "IN.bin") {
                std::filesystem::remove(Data(name));
            }
        }
    }
}

TEST_F(CliRecoveryTest, ACountAboveThePiecesIsCutAndSaid) {
    SplitWithRecovery("9");
    EXPECT_TRUE(FileExists(Data("DATA.vol4+1.par2")));
    EXPECT_FALSE(FileExists(Data("DATA.vol5+1.par2")));
    const CliResult bad = Run({"split", "-q", "--recovery", "1000", Data("DATA.BIN")});
    EXPECT_EQ(bad.status, 2);
}

TEST_F(CliRecoveryTest, VerifySaysWhetherTheRecoveryFilesCanRebuildTheSet) {
    SplitWithRecovery("2");
    ::unlink(Piece(1).c_str());
    CliResult result = Run({"verify", List()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(
        result.out.find(
            "回復用ファイルで修復できます (壊れているかない断片 1 個、必要な回復用スライス 1 個、"
            "使える回復用スライス 2 個)。"),
        std::string::npos)
        << result.out;
    ::unlink(Piece(2).c_str());
    ::unlink(Piece(3).c_str());
    result = Run({"verify", List()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("あと 1 個の回復用スライスが必要です。"), std::string::npos)
        << result.out;
}

// A stored folder written by hand without its closing '/': verify and repair take it as the
// restore does, and look at the same set.
TEST_F(CliRecoveryTest, VerifyAndRepairTakeTheStoredFolderAlike) {
    SplitWithRecovery("1");
    std::filesystem::create_directory(Data("lists"));
    std::filesystem::rename(List(), Data("lists/DATA.zlt"));
    std::string folder = Data();
    folder.pop_back();
    std::filesystem::create_directories(m_root / ".config/Pelu");
    WriteFileBytes(m_root / ".config/Pelu/Zelto.reg",
                   "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\n"
                   "\"PastePath\"=\"" +
                       folder + "\"\n");
    WriteFileBytes(Piece(1), "damaged");
    const CliResult verify = Run({"verify", Data("lists/DATA.zlt")});
    EXPECT_EQ(verify.status, 1) << verify.err;
    EXPECT_NE(verify.out.find("回復用ファイルで修復できます"), std::string::npos) << verify.out;
    const CliResult repair = Run({"repair", Data("lists/DATA.zlt")});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_NE(repair.out.find("DATA.1: 修復しました"), std::string::npos) << repair.out;
    EXPECT_EQ(Run({"verify", Data("lists/DATA.zlt")}).status, 0);
}

TEST_F(CliRecoveryTest, RepairRebuildsLostAndDamagedPiecesAndLeavesGoodOnesAlone) {
    SplitWithRecovery("2");
    const std::string good = ReadFileBytes(Piece(0));
    struct stat before {};
    ::stat(Piece(0).c_str(), &before);
    ::unlink(Piece(4).c_str());
    WriteFileBytes(Piece(2), "damaged");
    CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("DATA.2: 修復しました"), std::string::npos) << result.out;
    std::string joined;
    for (int n = 0; n < 5; ++n) {
        joined += ReadFileBytes(Piece(n));
    }
    EXPECT_EQ(joined, m_input);
    struct stat after {};
    ::stat(Piece(0).c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);  // never rewritten
    result = Run({"repair", List()});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("修復の必要はありません"), std::string::npos);
}

// repair takes the checksum file's word for the pieces it vouches for, and the recovery files'
// MD5s for the rest: a piece changed since the recovery files were made, with its line in the
// checksum file changed too, makes the rebuild fail its checks, and nothing is written. Without
// a checksum file the MD5s find that piece as well.
TEST_F(CliRecoveryTest, RepairTakesTheChecksumFilesWordOnlyAsFarAsTheRebuildProvesIt) {
    SplitWithRecovery("2");
    const std::string changed = PatternBytes(100000, 9);
    WriteFileBytes(Piece(1), changed);
    std::string sums = ReadFileBytes(Data("DATA.sha256"));
    const std::size_t line = sums.find("  DATA.1\n") - 64;
    Sha256 hash;
    hash.Update(changed.data(), changed.size());
    sums.replace(line, 64, ToHex(hash.Final()));
    WriteFileBytes(Data("DATA.sha256"), sums);
    ::unlink(Piece(3).c_str());
    const std::vector<std::string> before = ListDir(Data());
    CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 1) << result.out;
    // One line, naming the piece whose rebuild failed.
    EXPECT_NE(result.err.find(FailureLine(recovery::recovery_text::kRebuiltMismatch, Piece(3))),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ListDir(Data()), before);
    EXPECT_EQ(ReadFileBytes(Piece(1)), changed);

    ::unlink(Data("DATA.sha256").c_str());
    result = Run({"repair", List()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("DATA.1: 修復しました"), std::string::npos) << result.out;
    EXPECT_EQ(ReadFileBytes(Piece(1)), m_input.substr(100000, 100000));
    EXPECT_EQ(ReadFileBytes(Piece(3)), m_input.substr(300000, 100000));
}

// With no checksum file, the set's own MD5 of each rebuilt piece is what proves it: a recovery
// slice changed after it was made, its packet's hash made again to match, rebuilds a piece of the
// wrong bytes, which is refused, and nothing is written.
TEST_F(CliRecoveryTest, ARebuiltPieceIsCheckedAgainstTheSetsMd5) {
    SplitWithRecovery("1");
    ::unlink(Data("DATA.sha256").c_str());
    std::string volume = ReadFileBytes(Data("DATA.vol0+1.par2"));
    std::uint64_t length = 0;
    std::memcpy(&length, volume.data() + 8, sizeof length);  // little-endian, as this machine
    volume[64 + 4 + 1000] ^= 0x5a;                           // a byte of the slice
    const Md5Digest hash = Md5Of(volume.data() + 32, static_cast<std::size_t>(length) - 32);
    std::memcpy(volume.data() + 16, hash.data(), hash.size());
    WriteFileBytes(Data("DATA.vol0+1.par2"), volume);
    const std::string damaged = PatternBytes(100000, 9);
    WriteFileBytes(Piece(1), damaged);
    const std::vector<std::string> before = ListDir(Data());

    const CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(FailureLine(recovery::recovery_text::kRebuiltMismatch, Piece(1))),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ListDir(Data()), before);
    EXPECT_TRUE(ReadFileBytes(Piece(1)) == damaged);
}

// A set with neither a checksum file nor recovery files: nothing can tell a damaged piece, so
// repair says what verify says (present, contents not checked), never that all is sound.
TEST_F(CliRecoveryTest, RepairOfASetNothingVouchesForCallsNoPieceSound) {
    WriteFileBytes(Data("DATA.BIN"), PatternBytes(250000, 5));
    ASSERT_EQ(Run({"split", "-q", "-b", "100000", "--no-sha256", Data("DATA.BIN")}).status, 0);
    WriteFileBytes(Data("DATA.1"), PatternBytes(100000, 9));  // damaged, and nobody can tell
    const CliResult verify = Run({"verify", Data("DATA.zlt")});
    const std::string summary =
        verify.out.substr(verify.out.rfind('\n', verify.out.size() - 2) + 1);
    const CliResult repair = Run({"repair", Data("DATA.zlt")});
    EXPECT_EQ(repair.status, 0) << repair.err;
    EXPECT_EQ(repair.out, summary);
    EXPECT_EQ(repair.out.find("修復の必要はありません"), std::string::npos) << repair.out;
}

// par2's own recovery files made of some of the pieces vouch for those only: verify said "every
// piece matches the recovery files" and repair "no repair is needed" with an undescribed piece
// damaged. From the list and from the first piece, the piece is named as not checked.
TEST_F(CliRecoveryTest, RecoveryFilesOfSomePiecesVouchForThoseOnly) {
    WriteFileBytes(Data("DATA.BIN"), PatternBytes(250000, 5));
    ASSERT_EQ(Run({"split", "-q", "-b", "100000", "--no-sha256", Data("DATA.BIN")}).status, 0);
    const std::string create = "cd '" + Data() +
                               "' && par2 create -q -s10000 -r50 -n1 DATA.par2 DATA.0 DATA.2 "
                               ">/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    WriteFileBytes(Data("DATA.1"), PatternBytes(100000, 9));  // damaged, and par2 cannot tell
    const std::string notChecked =
        "回復用ファイルは断片 DATA.1 を記述していないため、確かめていません。";
    for (const std::string& given : {Data("DATA.zlt"), Data("DATA.0")}) {
        for (const char* job : {"verify", "repair"}) {
            SCOPED_TRACE(std::string(job) + " " + given);
            const CliResult result = Run({job, given});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_NE(result.out.find(notChecked), std::string::npos) << result.out;
            EXPECT_EQ(result.out.find("すべての断片が一致しました"), std::string::npos)
                << result.out;
            EXPECT_EQ(result.out.find("修復の必要はありません"), std::string::npos) << result.out;
        }
    }
}

TEST_F(CliRecoveryTest, RepairThatCannotBeMadeSaysHowManyMoreAndChangesNothing) {
    SplitWithRecovery("1");
    ::unlink(Piece(0).c_str());
    ::unlink(Piece(1).c_str());
    const std::vector<std::string> before = ListDir(Data());
    CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("あと 1 個の回復用スライスが必要です。"), std::string::npos)
        << result.out;
    EXPECT_EQ(ListDir(Data()), before);
    EXPECT_EQ(Run({"repair", Data("NONE.zlt")}).status, 1);
    EXPECT_EQ(Run({"repair"}).status, 2);
    EXPECT_EQ(Run({"repair", "--bogus", List()}).status, 2);
}

TEST_F(CliRecoveryTest, RestoreRepairsFirstOnYesAndBehavesAsBeforeWithoutAnAnswer) {
    SplitWithRecovery("1");
    ::unlink(Data("DATA.BIN").c_str());
    ::unlink(Piece(3).c_str());
    // No terminal and no -y: the question cannot be answered, and nothing is written.
    CliResult result = Run({"restore", "-q", List()});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(FileExists(Data("DATA.BIN")));
    EXPECT_FALSE(FileExists(Piece(3)));
    result = Run({"restore", "-q", "-y", List()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(Data("DATA.BIN")), m_input);
}

// A set without its list has its recovery files as much as one with it: verify from the first
// piece says what they can do, repair takes the first piece or the recovery file itself, and a
// restore from the first piece offers the repair as the list's restore does.
TEST_F(CliRecoveryTest, ASetWithoutItsListIsRepairedFromItsFirstPieceOrItsRecoveryFile) {
    m_input = PatternBytes(450000, 5);
    m_name = "DATA.BIN";
    WriteFileBytes(Data(m_name), m_input);
    ASSERT_EQ(Run({"split", "-q", "-b", "100000", "--no-zlt", "--no-bat", "--recovery", "1",
                   Data(m_name)})
                  .status,
              0);
    const std::string good = ReadFileBytes(Piece(1));
    for (const std::string& given : {Piece(0), Data("DATA.par2"), Data("DATA.vol0+1.par2")}) {
        SCOPED_TRACE(given);
        WriteFileBytes(Piece(1), "damaged");
        const CliResult verify = Run({"verify", Piece(0)});
        EXPECT_EQ(verify.status, 1);
        EXPECT_NE(verify.out.find("回復用ファイルで修復できます"), std::string::npos) << verify.out;
        const CliResult repair = Run({"repair", given});
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
        EXPECT_NE(repair.out.find("DATA.1: 修復しました"), std::string::npos) << repair.out;
        EXPECT_EQ(ReadFileBytes(Piece(1)), good);
    }
    ::unlink(Data(m_name).c_str());
    ::unlink(Piece(3).c_str());
    const CliResult restore = Run({"restore", "-q", "-y", Piece(0)});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.err.find("回復用ファイルで修復してから復元しますか? [y/n] y"),
              std::string::npos)
        << restore.err;
    EXPECT_EQ(ReadFileBytes(Data(m_name)), m_input);
    // A recovery file of no set beside it is said to be one, and nothing is written.
    WriteFileBytes(Data("OTHER.par2"), "PAR2\0PKT but no set");
    const CliResult none = Run({"repair", Data("OTHER.par2")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err,
              "zelto-cli: この回復用ファイルのセットが見つかりません (横に復元リストも"
              "最初の断片もありません): '" +
                  Data("OTHER.par2") + "'\n");
}

// A list's recovery file given for repair repairs the list's set.
TEST_F(CliRecoveryTest, RepairOfAListsRecoveryFileRepairsTheListsSet) {
    SplitWithRecovery("1");
    ::unlink(Piece(2).c_str());
    const CliResult repair = Run({"repair", Data("DATA.par2")});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_NE(repair.out.find("DATA.2: 修復しました"), std::string::npos) << repair.out;
}

// Debian's par2 on both sides, with a Japanese name.
TEST_F(CliRecoveryTest, Par2RepairsOurSetAndWeRepairPar2s) {
    SplitWithRecovery("2", "データ.BIN");
    ::unlink(Piece(0).c_str());
    ::unlink(Piece(3).c_str());
    const std::string repair =
        "cd '" + Data() + "' && par2 repair -q 'データ.par2' >/dev/null 2>&1";
    ASSERT_EQ(std::system(repair.c_str()), 0);
    EXPECT_EQ(Run({"verify", List()}).status, 0);

    for (const std::string& name : ListDir(Data())) {
        if (name.ends_with(".par2")) {
            ::unlink(Data(name).c_str());
        }
    }
    const std::string create =
        "cd '" + Data() +
        "' && par2 create -q -s25000 -c8 'データ.par2' 'データ.'[0-9] >/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    ::unlink(Piece(1).c_str());
    const CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(Run({"verify", List()}).status, 0);
}

// Recovery files that also describe a file that is no piece (here one par2 was given beside
// the pieces, since changed by its owner): the pieces are rebuilt, that file is never written.
TEST_F(CliRecoveryTest, RepairWritesOnlyTheListsPieces) {
    SplitWithRecovery("1");
    for (const std::string& name : ListDir(Data())) {
        if (name.ends_with(".par2")) {
            ::unlink(Data(name).c_str());
        }
    }
    WriteFileBytes(Data("NOTES.txt"), PatternBytes(5000, 8));
    const std::string create = "cd '" + Data() +
                               "' && par2 create -q -s25000 -c12 DATA.par2 DATA.[0-9] NOTES.txt "
                               ">/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    WriteFileBytes(Data("NOTES.txt"), "the owner's new text");
    ::unlink(Piece(2).c_str());
    const CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(ReadFileBytes(Data("NOTES.txt")), "the owner's new text");
    EXPECT_EQ(ReadFileBytes(Piece(2)), m_input.substr(200000, 100000));
}

// A file the recovery files describe that is no piece of the list (NOTES.txt, changed by its
// owner) is no bad piece: verify finds the set whole and repair has nothing to do.
TEST_F(CliRecoveryTest, OnlyTheListsPiecesCountAsBad) {
    SplitWithRecovery("1");
    for (const std::string& name : ListDir(Data())) {
        if (name.ends_with(".par2")) {
            ::unlink(Data(name).c_str());
        }
    }
    WriteFileBytes(Data("NOTES.txt"), PatternBytes(5000, 8));
    const std::string create = "cd '" + Data() +
                               "' && par2 create -q -s25000 -c12 DATA.par2 DATA.[0-9] NOTES.txt "
                               ">/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    WriteFileBytes(Data("NOTES.txt"), "the owner's new text");
    const CliResult repair = Run({"repair", List()});
    EXPECT_EQ(repair.status, 0) << repair.err;
    EXPECT_EQ(repair.out, "断片はすべてそろっています。修復の必要はありません。\n");
    ::unlink(Data("DATA.sha256").c_str());  // verify then gives the recovery files' word
    const CliResult verify = Run({"verify", List()});
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_NE(verify.out.find("回復用ファイルの記述とすべての断片が一致しました。"),
              std::string::npos)
        << verify.out;
}

// A checksum file giving one piece two digests vouches for no bytes of it: a piece rebuilt from
// the recovery files is not taken on that line, and nothing is written.
TEST_F(CliRecoveryTest, ARebuiltPieceIsNotTakenOnALineOfTwoDigests) {
    SplitWithRecovery("1");
    std::string sums = ReadFileBytes(Data("DATA.sha256"));
    sums += std::string(64, '0') + "  DATA.1\n";
    WriteFileBytes(Data("DATA.sha256"), sums);
    ::unlink(Piece(1).c_str());
    const std::vector<std::string> before = ListDir(Data());
    const CliResult result = Run({"repair", List()});
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(ListDir(Data()), before);
}

TEST_F(CliRecoveryTest, AnInputNamedLikeItsIndexFileIsNeverWrittenOver) {
    WriteFileBytes(Data("DATA.par2"), PatternBytes(300000, 9));
    const CliResult result =
        Run({"split", "-q", "-b", "100000", "--recovery", "1", Data("DATA.par2")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFileBytes(Data("DATA.par2")), PatternBytes(300000, 9));
}

}  // namespace
}  // namespace zelto::testing
