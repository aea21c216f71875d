// Proof that a set arrived whole, from the outside: the checksum file with the system's
// sha256sum, `zelto-cli verify`, and a restore that changes nothing when a piece is wrong.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "cli_fixture.h"

namespace zelto::testing {

namespace {

namespace fs = std::filesystem;

class CliCheckTest : public CliTest {
  protected:
    // REPORT.DOC of 3000 bytes cut into out/REPORT.0 .. REPORT.2 with everything beside them.
    void MakeSet(std::vector<std::string> extra = {}) {
        WriteFileBytes(Data("REPORT.DOC"), input);
        fs::create_directory(Data("out"));
        std::vector<std::string> args{"split", "-q", "-b", "1K", "-d", Data("out")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(Data("REPORT.DOC"));
        CliResult result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // `command` run by the shell in the out folder; its exit status.
    int Shell(const std::string& command) const {
        int status =
            std::system(("cd '" + Data("out") + "' && " + command + " >/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Every file of the out folder with its content.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : ListDir(Data("out"))) {
            files[name] = ReadFileBytes(Data("out/" + name));
        }
        return files;
    }

    const std::string input = PatternBytes(3000, 5);
};

TEST_F(CliCheckTest, TheChecksumFilePassesSha256sum) {
    MakeSet();
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.bat",
                                        "REPORT.sh", "REPORT.sha256", "REPORT.zlt"}));
    // The pieces alone, as a recipient has them; the whole once it is rebuilt.
    EXPECT_EQ(Shell("sha256sum --quiet -c --ignore-missing REPORT.sha256"), 0);
    EXPECT_NE(Shell("sha256sum --quiet -c REPORT.sha256 2>/dev/null"), 0);
    CliResult restore = Run({"restore", "-q", Data("out/REPORT.zlt")});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(Shell("sha256sum --quiet -c --strict REPORT.sha256"), 0);
    // A damaged piece fails it.
    WriteFileBytes(Data("out/REPORT.1"), std::string(1024, 'x'));
    EXPECT_NE(Shell("sha256sum --quiet -c --ignore-missing REPORT.sha256 2>/dev/null"), 0);
}

// An input named "-": sha256sum -c would read a line naming "-" as its standard input.
TEST_F(CliCheckTest, AnInputNamedDashIsCheckedAsAFile) {
    WriteFileBytes(Data("-"), input);
    fs::create_directory(Data("out"));
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("-")}).status, 0);
    const std::string sums = ReadFileBytes(Data("out/-.sha256"));
    EXPECT_NE(sums.find("  ./-\n"), std::string::npos) << sums;
    CliResult restore = Run({"restore", "-q", Data("out/-.zlt")});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(Shell("sha256sum --quiet -c --strict ./-.sha256 </dev/null"), 0);
    WriteFileBytes(Data("out/-"), "other");
    EXPECT_NE(Shell("sha256sum --quiet -c ./-.sha256 </dev/null 2>/dev/null"), 0);
}

// A split over an older set of the same name leaves none of the older set's files it does not
// write: an old checksum file or sh joiner would call the new, sound set damaged.
TEST_F(CliCheckTest, AReSplitLeavesNoFileOfTheOlderSet) {
    MakeSet();
    WriteFileBytes(Data("REPORT.DOC"), PatternBytes(2500, 8));
    CliResult again = Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sha256", "--no-sh",
                           "--no-bat", Data("REPORT.DOC")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.zlt"}));
    CliResult verify = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // Recovery files of an earlier count go too; files of other names stay.
    WriteFileBytes(Data("out/REPORT.vol1.par2"), "not ours");
    WriteFileBytes(Data("out/OTHER.par2"), "not ours");
    for (const char* count : {"3", "1", "0"}) {
        SCOPED_TRACE(count);
        CliResult recovery = Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sh",
                                  "--no-bat", "--recovery", count, Data("REPORT.DOC")});
        ASSERT_EQ(recovery.status, 0) << recovery.err;
    }
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"OTHER.par2", "REPORT.0", "REPORT.1", "REPORT.2",
                                        "REPORT.sha256", "REPORT.vol1.par2", "REPORT.zlt"}));
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sh", "--no-bat",
                   "--recovery", "3", Data("REPORT.DOC")})
                  .status,
              0);
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sh", "--no-bat",
                   "--recovery", "1", Data("REPORT.DOC")})
                  .status,
              0);
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"OTHER.par2", "REPORT.0", "REPORT.1", "REPORT.2",
                                        "REPORT.par2", "REPORT.sha256", "REPORT.vol0+1.par2",
                                        "REPORT.vol1.par2", "REPORT.zlt"}));
    fs::remove(Data("out/OTHER.par2"));
    fs::remove(Data("out/REPORT.vol1.par2"));
    // One that cannot be removed is said, before the first piece.
    fs::create_directory(Data("out/REPORT.sh"));
    CliResult refused =
        Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sh", Data("REPORT.DOC")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
              "zelto-cli: 以前の分割で作られたファイルを削除できません: '" + Data("out/REPORT.sh") +
                  "': フォルダです")
        << refused.err;
}

// A file of a set file's name that no split wrote is the user's: split with --no-sh beside
// their own install.sh (and --no-bat, --no-sha256, --no-zlt beside theirs), the split removed
// each of them, and par2's recovery files of the input (install.par2, install.vol000+01.par2)
// went with any split. An earlier split's of those names still goes (the test above).
TEST_F(CliCheckTest, AReSplitKeepsTheUsersFilesOfTheNamesItDoesNotWrite) {
    WriteFileBytes(Data("install.bin"), PatternBytes(2500, 8));
    const std::vector<std::pair<std::string, std::string>> theirs = {
        {"install.sh", "#!/bin/sh\necho installing\n"},
        {"install.bat", "@echo off\r\necho installing\r\n"},
        {"install.sha256",
         "0000000000000000000000000000000000000000000000000000000000000000  install.bin\n"},
        {"install.zlt", "my notes\n"},
    };
    for (const auto& [name, text] : theirs) {
        WriteFileBytes(Data(name), text);
    }
    // par2's recovery files of the input itself, install.par2 and install.vol000+01.par2.
    const std::string par2 =
        "cd '" + Data() + "' && par2 create -q -r10 -n1 install.par2 install.bin >/dev/null 2>&1";
    ASSERT_EQ(std::system(par2.c_str()), 0);
    const std::vector<std::string> before = ListDir(Data());
    const CliResult split = Run({"split", "-q", "-b", "1K", "--no-sh", "--no-bat", "--no-sha256",
                                 "--no-zlt", Data("install.bin")});
    ASSERT_EQ(split.status, 0) << split.err;
    for (const auto& [name, text] : theirs) {
        EXPECT_EQ(ReadFileBytes(Data(name)), text) << name;
    }
    for (const std::string& name : before) {
        EXPECT_TRUE(fs::exists(Data(name))) << name;
    }
    EXPECT_TRUE(fs::exists(Data("install.2")));
}

// Pieces of an older, longer set numbered past the new last piece go too: a join from the
// first piece would take them as the rest of the new set, and without a checksum file beside
// it nothing would say so.
TEST_F(CliCheckTest, AReSplitRemovesTheOlderSetsPiecesPastItsLast) {
    const std::string longer = PatternBytes(6000, 3), shorter = PatternBytes(2500, 8);
    fs::create_directory(Data("out"));
    WriteFileBytes(Data("REPORT.DOC"), longer);
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")}).status, 0);
    WriteFileBytes(Data("out/REPORT.8"), "not in the older set: after a gap");
    WriteFileBytes(Data("REPORT.DOC"), shorter);
    CliResult again = Run({"split", "-q", "-b", "1K", "-d", Data("out"), "--no-sha256", "--no-sh",
                           "--no-bat", Data("REPORT.DOC")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ListDir(Data("out")), (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2",
                                                              "REPORT.8", "REPORT.zlt"}));
    fs::remove(Data("out/REPORT.8"));
    fs::remove(Data("out/REPORT.zlt"));
    CliResult joined = Run({"restore", "-y", Data("out/REPORT.0")});
    ASSERT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(ReadFileBytes(Data("out/REPORT")), shorter);
    // One that cannot be removed stops the split before its first piece, and says which.
    fs::create_directory(Data("out/REPORT.3"));
    WriteFileBytes(Data("REPORT.DOC"), longer.substr(0, 2000));
    CliResult refused = Run({"split", "-q", "-b", "1K", "-d", Data("out"), Data("REPORT.DOC")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("zelto-cli: 以前の分割で作られたファイルを削除できません: '" +
                               Data("out/REPORT.3") + "': フォルダです\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(Data("out/REPORT.1")), shorter.substr(1024, 1024));
}

// Names near the 255-byte limit: a split whose set files would not all fit is refused before
// the first piece, not after every piece when NAME.sha256 cannot be made.
TEST_F(CliCheckTest, ASetWhoseNamesWouldNotFitIsRefusedBeforeThePieces) {
    fs::create_directory(Data("out"));
    struct Case {
        std::size_t base;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {248, {}, 0},               // NAME.sha256 is 255 bytes
        {249, {}, 1},               // 256
        {249, {"--no-sha256"}, 0},  // the others fit
        {252, {"--no-sha256"}, 1},  // NAME.000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        fs::remove_all(Data("out"));
        fs::create_directory(Data("out"));
        const std::string name = std::string(c.base, 'N');
        WriteFileBytes(Data(name + ".D"), input);
        std::vector<std::string> args{"split", "-q", "-b", "1K", "--zero-pad", "-d", Data("out")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(Data(name + ".D"));
        CliResult result = Run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status != 0) {
            EXPECT_EQ(ListDir(Data("out")), std::vector<std::string>{});
            EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                      "ファイル名が長すぎるため、分割で作るファイルを作成できません。");
        } else {
            EXPECT_EQ(
                Run({"restore", "-q", "-d", Data("out"), Data("out/" + name + ".zlt")}).status, 0);
        }
        fs::remove(Data(name + ".D"));
    }
}

TEST_F(CliCheckTest, OptionsLeaveOutTheChecksumFileAndTheShJoiner) {
    MakeSet({"--no-sha256", "--no-sh"});
    EXPECT_EQ(ListDir(Data("out")), (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2",
                                                              "REPORT.bat", "REPORT.zlt"}));
    fs::remove_all(Data("out"));
    MakeSet({"--no-sh", "--sha256"});
    EXPECT_EQ(ListDir(Data("out")),
              (std::vector<std::string>{"REPORT.0", "REPORT.1", "REPORT.2", "REPORT.bat",
                                        "REPORT.sha256", "REPORT.zlt"}));
}

TEST_F(CliCheckTest, VerifyNamesEachPieceAndSumsUp) {
    MakeSet();
    CliResult sound = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out,
              "REPORT.0: 正常\nREPORT.1: 正常\nREPORT.2: 正常\n"
              "断片 3 個すべてがチェックサムと一致しました。\n");
    EXPECT_EQ(sound.err, "");

    WriteFileBytes(Data("out/REPORT.0"), std::string(1024, 'x'));
    fs::remove(Data("out/REPORT.2"));
    const auto before = Folder();
    CliResult bad = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              "REPORT.0: 破損 (チェックサムが一致しません)\nREPORT.1: 正常\n"
              "REPORT.2: ありません (または通常のファイルではありません)\n"
              "断片 3 個のうち 正常 1 個、破損 1 個、なし 1 個。\n");
    EXPECT_EQ(Folder(), before);

    // From another folder: -d names where the pieces are.
    fs::rename(Data("out/REPORT.zlt"), Data("REPORT.zlt"));
    CliResult elsewhere = Run({"verify", "--dest", Data("out"), Data("REPORT.zlt")});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_EQ(elsewhere.out, bad.out);
}

TEST_F(CliCheckTest, VerifyWithoutAChecksumFileChecksPresenceOnly) {
    MakeSet({"--no-sha256"});
    CliResult present = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(present.status, 0) << present.err;
    EXPECT_EQ(present.out,
              "REPORT.0: あり (内容は未確認)\nREPORT.1: あり (内容は未確認)\n"
              "REPORT.2: あり (内容は未確認)\n"
              "断片 3 個がすべてそろっています。チェックサムファイル (" +
                  Data("out/REPORT.sha256") + ") がないため、内容は確認できませんでした。\n");
    fs::remove(Data("out/REPORT.1"));
    CliResult missing = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("REPORT.1: ありません"), std::string::npos) << missing.out;
}

// A checksum file that names no piece proves nothing: verify says so and fails, and so does a
// list whose count line is cut off.
TEST_F(CliCheckTest, VerifyFailsWhereNothingIsProven) {
    MakeSet({"--no-sha256"});
    WriteFileBytes(Data("out/REPORT.sha256"), "\x01\xff junk that names no piece\n");
    CliResult junk = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(junk.status, 1) << junk.out;
    EXPECT_EQ(junk.out, "");
    EXPECT_EQ(junk.err, FailureLine("チェックサムファイルに記載がないため、確認できません。",
                                    Data("out/REPORT.DOC")));
    fs::remove(Data("out/REPORT.sha256"));
    const std::string list = ReadFileBytes(Data("out/REPORT.zlt"));
    WriteFileBytes(Data("out/REPORT.zlt"), list.substr(0, list.find("\r\n", 16) + 2));
    CliResult cut = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(cut.status, 1) << cut.out;
    EXPECT_NE(cut.err.find("Zltファイルではありません"), std::string::npos) << cut.err;
}

TEST_F(CliCheckTest, VerifyRefusesWhatIsNoSet) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"verify"},
         2,
         "zelto-cli: 復元リストファイルが指定されていません\n" + UsageHint("verify") + "\n"},
        {{"verify", "a", "b"},
         2,
         "zelto-cli: 余分な引数 'b' があります\n" + UsageHint("verify") + "\n"},
        {{"verify", "--sha256", "a"},
         2,
         "zelto-cli: 不明なオプション '--sha256' です\n" + UsageHint("verify") + "\n"},
        {{"verify", Data("none.zlt")},
         1,
         FailureLine("Zltファイルが開けません。", Data("none.zlt"))},
        {{"verify", Data("REPORT.DOC")},
         1,
         "zelto-cli: Zltファイルではありません: '" + Data("REPORT.DOC") + "'\n"},
    };
    WriteFileBytes(Data("REPORT.DOC"), input);
    for (const Case& c : cases) {
        CliResult result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
    CliResult help = Run({"verify", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("使い方: zelto-cli verify"), std::string::npos);
}

TEST_F(CliCheckTest, ARestoreOfADamagedOrIncompleteSetChangesNothing) {
    MakeSet();
    WriteFileBytes(Data("out/REPORT.DOC"), "the old one");
    WriteFileBytes(Data("out/REPORT.1"), std::string(1024, 'x'));
    auto before = Folder();
    CliResult damaged = Run({"restore", "-q", Data("out/REPORT.zlt")});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err,
              "zelto-cli: 分割ファイル REPORT.1 が壊れています (SHA-256 が一致しません)。"
              "何も書き込んでいません。壊れた分割ファイルはすべて zelto-cli verify " +
                  Data("out/REPORT.zlt") + " でわかります。\nファイルの復元に失敗しました。\n");
    EXPECT_EQ(Folder(), before);

    fs::remove(Data("out/REPORT.2"));
    before = Folder();
    CliResult missing = Run({"restore", "-q", Data("out/REPORT.zlt")});
    EXPECT_EQ(missing.status, 1);
    // The system's reason, as the other failure lines give it.
    EXPECT_EQ(missing.err, "zelto-cli: '" + Data("out/REPORT.2") +
                               "' を開けません: ファイルまたはフォルダがありません\n"
                               "ファイルの復元に失敗しました。\n");
    EXPECT_EQ(Folder(), before);
}

TEST_F(CliCheckTest, VerifyCountsAMissingPieceAndAFolderInItsPlace) {
    MakeSet();
    const std::string missingLine = "REPORT.1: ありません (または通常のファイルではありません)\n";
    fs::remove(Data("out/REPORT.1"));
    CliResult missing = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out,
              "REPORT.0: 正常\n" + missingLine +
                  "REPORT.2: 正常\n断片 3 個のうち 正常 2 個、破損 0 個、なし 1 個。\n");
    // A folder of a piece's name is no piece, with or without a checksum file.
    fs::create_directory(Data("out/REPORT.1"));
    EXPECT_EQ(Run({"verify", Data("out/REPORT.zlt")}).out, missing.out);
    fs::remove(Data("out/REPORT.sha256"));
    CliResult unchecked = Run({"verify", Data("out/REPORT.zlt")});
    EXPECT_EQ(unchecked.status, 1);
    EXPECT_NE(unchecked.out.find(missingLine), std::string::npos) << unchecked.out;
    EXPECT_NE(unchecked.out.find("断片 3 個のうち 1 個がありません。"), std::string::npos)
        << unchecked.out;
}

// verify takes the stored folder as the restore does: one written by hand without its closing
// '/' is tidied, not glued to the names.
TEST_F(CliCheckTest, VerifyTidiesTheStoredFolder) {
    MakeSet();
    fs::rename(Data("out/REPORT.zlt"), Data("REPORT.zlt"));
    fs::create_directories(m_root / ".config/Pelu");
    WriteFileBytes(m_root / ".config/Pelu/Zelto.reg",
                   "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\n"
                   "\"PastePath\"=\"" +
                       Data("out") + "\"\n");
    CliResult verify = Run({"verify", Data("REPORT.zlt")});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.err, "");
}

// A list given by a relative path whose count is larger than the names: the box names the
// current folder, never an empty line.
TEST_F(CliCheckTest, ACountLargerThanTheNamesOfARelativeListNamesTheFolder) {
    MakeSet({"--no-sha256"});
    std::string list = ReadFileBytes(Data("out/REPORT.zlt"));
    list.replace(list.find("\r\n3\r\n"), 5, "\r\n4\r\n");
    WriteFileBytes(Data("out/REPORT.zlt"), list);
    CliResult restore = RunCli(Data("out/"), {"restore", "-q", "REPORT.zlt"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, FailureLine("復元元ファイルが開けません。", "./") +
                               "ファイルの復元に失敗しました。\n");
}

TEST_F(CliCheckTest, AFileGivenAsTheFolderIsSaidToBeNoFolder) {
    WriteFileBytes(Data("REPORT.DOC"), input);
    for (const char* command : {"split", "restore", "verify"}) {
        SCOPED_TRACE(command);
        CliResult result = Run({command, "-d", Data("REPORT.DOC"), Data("REPORT.DOC")});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "zelto-cli: -d/--dest に指定した '" + Data("REPORT.DOC") +
                                  "' はフォルダではありません\n" + UsageHint(command) + "\n");
    }
    EXPECT_EQ(ListDir(Data()), std::vector<std::string>{"REPORT.DOC"});
}

// Out of descriptors, the jobs say so, and the names stay readable: the CP932 conversions are
// made before any file is opened, not when no descriptor is left for them.
TEST_F(CliCheckTest, OutOfDescriptorsIsSaidAsSuch) {
    WriteFileBytes(Data("報告.doc"), input);
    ASSERT_EQ(Run({"split", "-q", "-b", "1K", Data("報告.doc")}).status, 0);
    CliResult verify = Run({"verify", Data("報告.zlt")}, CliStart{.openFiles = 4});
    EXPECT_EQ(verify.status, 1);
    EXPECT_EQ(verify.err, "zelto-cli: '" + Data("報告.zlt") +
                              "' を開けません: 開いているファイルが多すぎます\n");
    CliResult restore = Run({"restore", "-q", Data("報告.zlt")}, CliStart{.openFiles = 5});
    EXPECT_EQ(restore.status, 1);
    // Whichever file it had come to, named as it is.
    EXPECT_TRUE(restore.err.starts_with("zelto-cli: '" + Data("報告.")) &&
                restore.err.ends_with("' を開けません: 開いているファイルが多すぎます\n"))
        << restore.err;
}

}  // namespace

}  // namespace zelto::testing
