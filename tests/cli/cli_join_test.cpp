// Joining sets of other splitters from their first piece, end to end.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli_fixture.h"

namespace zelto::testing {
namespace {

namespace fs = std::filesystem;

class CliJoinTest : public CliTest {
  protected:
    void RunInData(const std::string& command) const {
        const std::string line = "cd '" + Data() + "' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }
};

// A set cut by split, joined into another folder under its prefix; the pieces stay.
TEST_F(CliJoinTest, RestoreJoinsSplitsPiecesFromTheFirst) {
    const std::string input = PatternBytes(2500000, 4);
    WriteFileBytes(Data("disk.iso"), input);
    RunInData(
        "split -b 1M disk.iso disk.iso. && rm disk.iso && sha256sum disk.iso.a? > SHA256SUMS");
    fs::create_directory(Data("out"));

    CliResult result = Run({"restore", "-q", "-d", Data("out"), Data("disk.iso.aa")});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadFileBytes(Data("out/disk.iso")) == input);
    EXPECT_EQ(Sizes({"disk.iso.aa", "disk.iso.ab", "disk.iso.ac"}),
              (std::vector<long long>{1048576, 1048576, 402848}));
}

// verify takes a first piece as restore does: each piece's state, the summary, and the exit
// status, with nothing written.
TEST_F(CliJoinTest, VerifyChecksASetFromItsFirstPiece) {
    WriteFileBytes(Data("source"), PatternBytes(3000, 2));
    RunInData("split -b 1000 source s. && rm source && sha256sum s.aa s.ab s.ac > SHA256SUMS");

    CliResult sound = Run({"verify", Data("s.aa")});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(
        sound.out,
        "s.aa: 正常\ns.ab: 正常\ns.ac: 正常\n断片 3 個すべてがチェックサムと一致しました。\n");

    RunInData("printf X | dd of=s.ab bs=1 seek=10 conv=notrunc");
    CliResult damaged = Run({"verify", Data("s.aa")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("s.ab: 破損 (チェックサムが一致しません)\n"), std::string::npos)
        << damaged.out;
    EXPECT_FALSE(fs::exists(Data("s")));
}

// With no check file nothing shows where a set ends: the join and verify name the last piece
// found instead of calling the set complete (a split cut short in its last piece left the same).
// Zelto's own split that ended early says so beside its pieces, and both refuse the set.
TEST_F(CliJoinTest, NothingButACheckFileShowsWhereASetEnds) {
    WriteFileBytes(Data("source"), PatternBytes(3000, 2));
    RunInData("split -b 1000 source s.");
    CliResult verify = Run({"verify", Data("s.aa")});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_TRUE(verify.out.ends_with(
        "断片 3 個があります (最後は s.ac)。チェックサムファイル (" + Data("s.sha256") +
        ") がないため、これで全部かどうかも内容も確認できませんでした。\n"))
        << verify.out;
    CliResult joined = Run({"restore", "-q", Data("s.aa")});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.err,
              "zelto-cli: チェックサムファイルがないため、分割ファイルがこれですべてかどうかは確認"
              "できません。最後につなげた分割ファイル: '" +
                  Data("s.ac") + "'\n");

    WriteFileBytes(Data("D.bin"), PatternBytes(3000, 3));
    CliStart limited;
    limited.fileSizeLimit = 2000;  // as a disk that fills up in the first piece of two
    ASSERT_EQ(Run({"split", "-q", "--no-sha256", "-b", "2500", Data("D.bin")}, limited).status, 1);
    ASSERT_EQ(Sizes({"D.0"}), std::vector<long long>{2000});
    fs::remove(Data("D.bin"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"restore", "-q", "-y", Data("D.0")},
          std::vector<std::string>{"verify", Data("D.0")}}) {
        CliResult refused = Run(command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("分割ファイルがすべてそろっていません。"), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(Data("D.zelto-unfinished")), std::string::npos) << refused.err;
    }
    EXPECT_FALSE(fs::exists(Data("D")));
}

// A guessed name that is already a file is a question: without a terminal or --yes the run
// ends with nothing changed, and --yes replaces it.
TEST_F(CliJoinTest, AGuessedNameIsReplacedOnlyWithAYes) {
    const std::string input = PatternBytes(3000, 2);
    WriteFileBytes(Data("x"), "a file of mine");
    WriteFileBytes(Data("source"), input);
    RunInData("split -b 1000 source");

    CliResult refused = Run({"restore", "-q", Data("xaa")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("x は既にあります。置き換えますか?"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(Data("x")), "a file of mine");

    CliResult replaced = Run({"restore", "-q", "-y", Data("xaa")});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(ReadFileBytes(Data("x")) == input);
}

// A name a check file gives is asked about as a guessed one is: a .CRC naming .profile, joined
// into the home folder, replaced it and then removed the pieces.
TEST_F(CliJoinTest, ACheckFilesNameIsReplacedOnlyWithAYes) {
    const std::string input = PatternBytes(3000, 2);
    WriteFileBytes(Data("source"), input);
    RunInData(
        "split -d -a 3 --numeric-suffixes=1 -b 1000 source D. && "
        "printf 'filename=.profile\r\nsize=3000\r\n' > D.CRC && md5sum D.00? > D.md5");
    fs::create_directory(Data("home"));
    WriteFileBytes(Data("home/.profile"), "my profile");

    CliResult refused =
        Run({"restore", "-q", "--remove-pieces", "-d", Data("home"), Data("D.001")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(".profile は既にあります。置き換えますか?"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(Data("home/.profile")), "my profile");
    EXPECT_TRUE(fs::exists(Data("D.001")) && fs::exists(Data("D.003")));

    CliResult replaced = Run({"restore", "-q", "-y", "-d", Data("home"), Data("D.001")});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(ReadFileBytes(Data("home/.profile")) == input);
}

// An archiver's volume is refused with the tool that joins it, a damaged piece with its name.
TEST_F(CliJoinTest, VolumesAndDamagedSetsAreRefused) {
    WriteFileBytes(Data("b.part1.rar"), std::string("Rar!\x1A\x07\x00\x00\x00\x73\x01\x00", 12));
    CliResult rar = Run({"restore", "-q", Data("b.part1.rar")});
    EXPECT_EQ(rar.status, 1);
    EXPECT_NE(rar.err.find("unrar x"), std::string::npos) << rar.err;

    WriteFileBytes(Data("source"), PatternBytes(3000, 2));
    RunInData(
        "split -b 1000 source s. && md5sum s.aa s.ab s.ac > s.md5 && printf X | dd of=s.ab bs=1 "
        "seek=10 conv=notrunc");
    CliResult damaged = Run({"restore", "-q", Data("s.aa")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find(
                  "zelto-cli: 分割ファイル s.ab が壊れています (チェックサム が一致しません)。"
                  "何も書き込んでいません。壊れた分割ファイルはすべて zelto-cli verify " +
                  Data("s.aa") + " でわかります。\n"),
              std::string::npos)
        << damaged.err;
    EXPECT_FALSE(fs::exists(Data("s")));
}

// --remove-pieces removes a set only when a checksum file proved the rebuilt file; a stored
// Paste.RemovePieces=1 does the same, and --keep-pieces keeps them for one run.
TEST_F(CliJoinTest, PiecesAreRemovedOnlyAfterAProvenRestore) {
    const std::string input = PatternBytes(3000, 6);
    WriteFileBytes(Data("source"), input);
    RunInData(
        "split -b 1000 source s. && split -b 1000 source t. && "
        "md5sum source | sed 's/source$/s/' > s.md5 && rm source");

    CliResult proven = Run({"restore", "-q", "--remove-pieces", Data("s.aa")});
    EXPECT_EQ(proven.status, 0) << proven.err;
    EXPECT_TRUE(ReadFileBytes(Data("s")) == input);
    EXPECT_FALSE(fs::exists(Data("s.aa")) || fs::exists(Data("s.ab")) || fs::exists(Data("s.ac")));
    EXPECT_TRUE(fs::exists(Data("s.md5")));

    CliResult unproven = Run({"restore", "-q", "--remove-pieces", Data("t.aa")});
    EXPECT_EQ(unproven.status, 1);
    EXPECT_NE(unproven.err.find("分割ファイルは削除しません。"), std::string::npos) << unproven.err;
    EXPECT_TRUE(ReadFileBytes(Data("t")) == input);
    EXPECT_TRUE(fs::exists(Data("t.aa")) && fs::exists(Data("t.ac")));

    ASSERT_EQ(Run({"settings", "set", "Paste.RemovePieces=1"}).status, 0);
    fs::remove(Data("t"));
    EXPECT_EQ(Run({"restore", "-q", "--keep-pieces", Data("t.aa")}).status, 0);
    EXPECT_TRUE(fs::exists(Data("t.aa")));
    EXPECT_EQ(Run({"restore", "-q", "-y", Data("t.aa")}).status, 1);  // stored, unproven
    EXPECT_TRUE(fs::exists(Data("t.aa")));
}

// A stranger's check file in a sticky folder (/tmp) named the joined file after one of ours
// (filename=important.doc), which the join replaced without asking. It is not taken now: the
// file gets the pieces' base name, and ours stays. As root the stranger is nobody; a user who is
// not root cannot plant another's file, and a .CRC of their own names the file as before.
TEST_F(CliTest, AStrangersCheckFileInAStickyFolderNamesNothing) {
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(Data().c_str(), 01777), 0);
    const std::string input = PatternBytes(3000, 4);
    for (int n = 0; n < 3; ++n) {
        WriteFileBytes(Data("big.00" + std::to_string(n)), input.substr(n * 1000, 1000));
    }
    WriteFileBytes(Data("important.doc"), "ours");
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lX",
                  ::crc32(0, reinterpret_cast<const Bytef*>(input.data()), input.size()));
    WriteFileBytes(Data("big.crc"),
                   "filename=important.doc\r\nsize=3000\r\ncrc32=" + std::string(crc) + "\r\n");
    if (root) {
        ASSERT_EQ(::chown(Data("big.crc").c_str(), kNobody, kNobody), 0);
    }
    const CliResult result = Run({"restore", "-q", "-y", Data("big.000")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(Data("important.doc")), root ? "ours" : input);
    EXPECT_EQ(fs::exists(Data("big")), root);
}

// In a sticky folder the pieces are taken by the rule the check files are: a stranger's piece
// after ours would end the joined file in their bytes. The join and verify refuse the set and
// name the piece; nothing is written.
TEST_F(CliJoinTest, AStrangersPieceInAStickyFolderIsNotJoined) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant another user's piece";
    }
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(Data().c_str(), 01777), 0);
    for (int n = 1; n <= 3; ++n) {
        WriteFileBytes(Data("data.00" + std::to_string(n)), PatternBytes(1000, n));
    }
    WriteFileBytes(Data("data.004"), "their bytes");
    ASSERT_EQ(::chown(Data("data.004").c_str(), kNobody, kNobody), 0);

    for (const char* job : {"restore", "verify"}) {
        const CliResult result = Run({job, Data("data.001")});
        EXPECT_EQ(result.status, 1) << job;
        EXPECT_NE(result.err.find("復元元ファイルがほかのユーザーのものなので、使いません: '" +
                                  Data("data.004") + "'"),
                  std::string::npos)
            << job << ": " << result.err;
        EXPECT_FALSE(fs::exists(Data("data"))) << job;
    }
}

// A check file is read as itself, never through a link, beside a list and beside a first piece
// alike: the link is refused with the checksum file's box and nothing is written.
TEST_F(CliJoinTest, ACheckFileThatIsALinkIsRefused) {
    WriteFileBytes(Data("source"), PatternBytes(3000, 2));
    fs::create_directory(Data("elsewhere"));
    RunInData(
        "split -b 1000 source s. && rm source && sha256sum s.aa s.ab s.ac > elsewhere/s.sha256 "
        "&& ln -s elsewhere/s.sha256 s.sha256");
    const CliResult restore = Run({"restore", "-q", Data("s.aa")});
    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.err.find("チェックサムファイルが読めません: '" + Data("s.sha256") + "'"),
              std::string::npos)
        << restore.err;
    EXPECT_FALSE(fs::exists(Data("s")));
    EXPECT_EQ(Run({"verify", Data("s.aa")}).status, 1);
}

// A folder's MD5SUMS or SHA256SUMS that names nothing of the set says nothing of it: verify and
// restore give one answer, the set unchecked and whole, and the file is joined.
TEST_F(CliJoinTest, AFoldersSumsFileThatNamesNoPieceChecksNothing) {
    const std::string input = PatternBytes(3000, 3);
    WriteFileBytes(Data("source"), input);
    RunInData(
        "split -b 1000 source s. && md5sum source > MD5SUMS && sha256sum source > SHA256SUMS && "
        "rm source");
    const CliResult verify = Run({"verify", Data("s.aa")});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("s.ab: あり (内容は未確認)"), std::string::npos) << verify.out;
    const CliResult restore = Run({"restore", "-q", Data("s.aa")});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(ReadFileBytes(Data("s")) == input);
}

// A stranger's dangling SHA256SUMS or data.md5 link, or their FIFO R.sha256, in a sticky folder
// stopped every join and restore of the set there ("Cannot read the checksum file"): what a
// stranger puts beside our set is no file of ours. Only root can make a stranger's file.
TEST_F(CliTest, AStrangersUnreadableCheckFileInAStickyFolderStopsNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a stranger's file can be made only as root";
    }
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(Data().c_str(), 01777), 0);
    const std::string input = PatternBytes(3000, 4);
    WriteFileBytes(Data("source"), input);
    const std::string make = "cd '" + Data() +
                             "' && split -b 1000 source s. && split -d -a 3 "
                             "--numeric-suffixes=1 -b 1000 source data. && cp source R.BIN";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_EQ(Run({"split", "-q", "-b", "1000", Data("R.BIN")}).status, 0);
    fs::remove(Data("R.sha256"));
    fs::create_symlink(Data("nowhere"), Data("SHA256SUMS"));
    fs::create_symlink(Data("nowhere"), Data("data.md5"));
    ASSERT_EQ(::mkfifo(Data("R.sha256").c_str(), 0644), 0);
    for (const char* planted : {"SHA256SUMS", "data.md5", "R.sha256"}) {
        ASSERT_EQ(::lchown(Data(planted).c_str(), kNobody, kNobody), 0);
    }
    fs::remove(Data("R.BIN"));
    struct Case {
        std::string given, output;
    } cases[] = {{"s.aa", "s"}, {"data.001", "data"}, {"R.zlt", "R.BIN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CliResult verify = Run({"verify", Data(c.given)});
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
        CliResult restore = Run({"restore", "-q", Data(c.given)});
        EXPECT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(restore.err.find("チェックサムファイルが読めません。"), std::string::npos)
            << restore.err;
        EXPECT_TRUE(ReadFileBytes(Data(c.output)) == input);
    }
}

}  // namespace
}  // namespace zelto::testing
