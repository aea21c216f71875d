// The job driver with recovery files: the split's order of writers, the cut count, and the
// restore's question before a damaged set is joined.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/job_driver.h"
#include "app/split_recovery.h"
#include "app/verify_and_repair.h"
#include "file_size_limit.h"
#include "platform/file.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;
using enum Answer;

const std::string kAsk =
    "壊れているかない断片が 1 個あります。回復用ファイルで修復してから復元しますか?";

SplitOptions WithRecovery(std::int32_t count) {
    SplitOptions options;
    options.cutSize = 1000;
    options.recovery = count;
    return options;
}

TEST(RecoveryDriverTest, ACountAboveThePiecesIsCutWithOneBox) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(2500));
    ScriptedHost host;
    EXPECT_EQ(ExecuteSplit(host, dir / "A.DAT", WithRecovery(7)), 0);
    EXPECT_EQ(host.BoxTexts(), Names{"回復用ファイルの数を断片の数 (3 個) にしました。"});
    EXPECT_TRUE(FileExists(dir / "A.vol2+1.par2"));
    EXPECT_FALSE(FileExists(dir / "A.vol3+1.par2"));
}

// More pieces than the format takes: refused before the first piece, not once every piece is
// written.
TEST(RecoveryDriverTest, MorePiecesThanTheFormatTakesAreRefusedBeforeTheFirstPiece) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(32769));
    ScriptedHost host;
    SplitOptions options = WithRecovery(1);
    options.cutSize = 1;
    EXPECT_EQ(ExecuteSplit(host, dir / "A.DAT", options), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{"断片が32768個を超えるため、回復用ファイルは作れません。",
                                      "ファイルの分割に失敗しました。"}));
    EXPECT_EQ(testing::ListDir(dir.Path()), Names{"A.DAT"});
}

// Cancel while the recovery data is computed: asked, then stopped with no recovery file, and
// the checksum file still written (without them).
TEST(RecoveryDriverTest, CancelDuringTheRecoveryFilesStopsThemAlone) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(2500));
    ScriptedHost host;
    host.PressCancelDuringPiece(4);  // the three pieces' status lines, then the recovery files'
    EXPECT_EQ(ExecuteSplit(host, dir / "A.DAT", WithRecovery(1)), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{"回復用ファイルの作成を中止してもよろしいですか?",
                     "回復用ファイルの作成を中止しました。", "回復用ﾌｧｲﾙの作成に失敗しました。"}));
    EXPECT_FALSE(FileExists(dir / "A.par2"));
    EXPECT_FALSE(FileExists(dir / "A.vol0+1.par2"));
    EXPECT_EQ(ReadFileBytes(dir / "A.sha256").find(".par2"), std::string::npos);
    EXPECT_TRUE(FileExists(dir / "A.zlt"));
}

// Stop pressed after the pieces' last poll, before the recovery files: the press is not lost,
// the recovery files' phase asks before it starts and, on Yes, makes nothing; on No it makes
// them. Either way the checksum file and the list are written, as for a Stop within the phase.
TEST(RecoveryDriverTest, AStopBetweenThePiecesAndTheRecoveryFilesIsHonoured) {
    for (const Answer answer : {Yes, No}) {
        SCOPED_TRACE(answer == Yes ? "stop" : "go on");
        TempDir dir;
        WriteFileBytes(dir / "A.DAT", testing::PatternBytes(2500));
        ScriptedHost host;
        int drainsInLastPiece = 0;
        host.onDrain = [&] {
            // The last piece's poll, then the step after it: pressed there, no poll follows.
            if (host.statusTexts.size() == 3 && ++drainsInLastPiece == 2) {
                EXPECT_TRUE(host.PressCancel());
            }
        };
        host.Answers({answer});
        EXPECT_EQ(ExecuteSplit(host, dir / "A.DAT", WithRecovery(1)), answer == Yes ? 1 : 0);
        EXPECT_GE(drainsInLastPiece, 2);
        if (answer == No) {
            EXPECT_EQ(host.BoxTexts(), Names{"回復用ファイルの作成を中止してもよろしいですか?"});
            EXPECT_TRUE(FileExists(dir / "A.vol0+1.par2"));
            continue;
        }
        EXPECT_EQ(host.BoxTexts(), (Names{"回復用ファイルの作成を中止してもよろしいですか?",
                                          "回復用ファイルの作成を中止しました。",
                                          "回復用ﾌｧｲﾙの作成に失敗しました。"}));
        EXPECT_EQ(host.statusTexts.size(), 3u);  // the recovery files' phase never began
        EXPECT_EQ(testing::ListDir(dir.Path()),
                  (Names{"A.0", "A.1", "A.2", "A.DAT", "A.bat", "A.sh", "A.sha256", "A.zlt"}));
        EXPECT_EQ(ReadFileBytes(dir / "A.sha256").find(".par2"), std::string::npos);
        EXPECT_EQ(host.viewsAlive, 0);
    }
}

// The same in the pass after the split over pieces larger than its column: the volumes are
// made before their data is, and a stop there left them empty (a later verify then said the
// recovery files could not be used). Nothing partial is left, in either program.
TEST(RecoveryDriverTest, CancelDuringTheSecondPassLeavesNoVolume) {
    TempDir dir;
    WriteFileBytes(dir / "R.DAT", testing::PatternBytes(4 * 300000, 2));
    ScriptedHost host;
    CSplitJob job(host, dir / "R.DAT", dir.Path(), 300000, 0, 1, 0);
    job.WillWrite(false, false, true, false);
    job.WillWriteRecovery(2);
    SplitRecoveryData data(2, /*memoryBudget=*/1);  // columns of 256 KiB
    job.SetPieceConsumer(&data);
    ASSERT_EQ(job.Split(), 0);
    ScriptedHost writer;
    writer.PressCancelDuringPiece(1);  // the recovery files' status line
    writer.Answers({Yes});
    EXPECT_EQ(WriteSplitRecovery(writer, job, 2, &data), 1);
    EXPECT_EQ(writer.BoxTexts(), (Names{"回復用ファイルの作成を中止してもよろしいですか?",
                                        "回復用ファイルの作成を中止しました。"}));
    EXPECT_EQ(testing::ListDir(dir.Path()), (Names{"R.0", "R.1", "R.2", "R.3", "R.DAT"}));
}

// A disk that fills up with recovery data: the file error passes out as for every writer, and
// the pieces, the batch file and the list written before the recovery files stay.
TEST(RecoveryDriverTest, AWriteErrorInTheRecoveryFilesKeepsTheBatchFileAndTheList) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(2500));
    ScriptedHost host;
    {
        testing::FileSizeLimit limit(1100);
        EXPECT_THROW(ExecuteSplit(host, dir / "A.DAT", WithRecovery(1)), CFileException);
    }
    for (const char* name : {"A.0", "A.1", "A.2", "A.bat", "A.zlt"}) {
        EXPECT_TRUE(FileExists(dir / name)) << name;
    }
    EXPECT_FALSE(FileExists(dir / "A.par2"));
    EXPECT_EQ(host.viewsAlive, 0);
}

// The recovery data is computed during the split when it fits the memory budget, after it in
// a second pass when not: the same files either way.
TEST(RecoveryDriverTest, TheFilesAreTheSameWhetherMadeDuringTheSplitOrAfterIt) {
    const std::string input = testing::PatternBytes(9999, 5);
    std::vector<std::string> made[2];
    for (const bool during : {true, false}) {
        SCOPED_TRACE(during ? "during" : "after");
        TempDir dir;
        WriteFileBytes(dir / "A.DAT", input);
        ScriptedHost host;
        CSplitJob job(host, dir / "A.DAT", dir.Path(), 1000, 0, 1, 0);
        job.WillWrite(false, false, true, false);
        job.WillWriteRecovery(3);
        SplitRecoveryData data(3, during ? 0 : 1);
        job.SetPieceConsumer(&data);
        ASSERT_EQ(job.Split(), 0);
        EXPECT_EQ(data.Complete(), during);
        ASSERT_EQ(WriteSplitRecovery(host, job, 3, &data), 0);
        for (const char* name : {"A.par2", "A.vol0+1.par2", "A.vol1+1.par2", "A.vol2+1.par2"}) {
            made[during ? 0 : 1].push_back(ReadFileBytes(dir / name));
        }
        EXPECT_EQ(host.BoxTexts(), Names{});
    }
    EXPECT_TRUE(made[0] == made[1]);
}

// A split stopped after some pieces: no recovery file, whatever the workers had done.
TEST(RecoveryDriverTest, ASplitStoppedMidwayLeavesNoRecoveryFile) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(5500));
    ScriptedHost host;
    host.PressCancelDuringPiece(3);
    host.Answers({Yes});
    EXPECT_EQ(ExecuteSplit(host, dir / "A.DAT", WithRecovery(2)), 1);
    EXPECT_TRUE(FileExists(dir / "A.0"));
    for (const std::string& name : testing::ListDir(dir.Path())) {
        EXPECT_FALSE(name.ends_with(".par2")) << name;
    }
    EXPECT_EQ(host.viewsAlive, 0);
}

TEST(RecoveryDriverTest, RestoreAsksOnceAndRepairsOnYesOrRunsAsBeforeOnNo) {
    for (const Answer answer : {No, Yes}) {
        SCOPED_TRACE(answer == Yes ? "yes" : "no");
        TempDir dir;
        const std::string input = testing::PatternBytes(2500, 4);
        WriteFileBytes(dir / "A.DAT", input);
        ScriptedHost split;
        ASSERT_EQ(ExecuteSplit(split, dir / "A.DAT", WithRecovery(1)), 0);
        ::unlink((dir / "A.DAT").c_str());
        WriteFileBytes(dir / "A.1", "damaged");

        ScriptedHost host;
        host.Answers({answer});
        const int result = ExecuteRestore(host, dir / "A.zlt", RestoreOptions{});
        ASSERT_FALSE(host.BoxTexts().empty());
        EXPECT_EQ(host.BoxTexts().front(), kAsk);
        if (answer == Yes) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(host.BoxTexts().size(), 1u);
            EXPECT_EQ(ReadFileBytes(dir / "A.DAT"), input);
        } else {
            // The restore of today: the damaged piece stops it, and nothing is written.
            EXPECT_EQ(result, 1);
            EXPECT_EQ(ReadFileBytes(dir / "A.1"), "damaged");
            EXPECT_FALSE(FileExists(dir / "A.DAT"));
        }
    }
}

// The reading of the recovery files, the check of the pieces and the repair run under the
// restore's progress window, each with its label; a Cancel there, once confirmed, ends the restore
// with every file as it was and no rebuilt piece left under its hidden name. Answered with No, the
// job goes on.
TEST(RecoveryDriverTest, CancelDuringTheCheckOrTheRepairLeavesTheSetAsItWas) {
    const std::string stop = "復元を中止してもよろしいですか?";
    const std::string failed = "ファイルの復元に失敗しました。";
    struct Case {
        const char* name;
        const char* from;
        int pressAt;  // the status line: 1 reading, 2 checking, 3 repairing
        std::vector<Answer> answers;
        Names boxes;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"reading", "A.zlt", 1, {Yes}, {stop, failed}, false},
        {"check", "A.zlt", 2, {Yes}, {stop, failed}, false},
        {"check, first piece", "A.0", 2, {Yes}, {stop, failed}, false},
        {"repair", "A.zlt", 3, {Yes, Yes}, {kAsk, stop, failed}, false},
        {"repair, first piece", "A.0", 3, {Yes, Yes}, {kAsk, stop, failed}, false},
        {"check, go on", "A.zlt", 2, {No, Yes}, {stop, kAsk}, true},
        {"repair, go on", "A.zlt", 3, {Yes, No}, {kAsk, stop}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = testing::PatternBytes(2500, 5);
        WriteFileBytes(dir / "A.DAT", input);
        ScriptedHost split;
        ASSERT_EQ(ExecuteSplit(split, dir / "A.DAT", WithRecovery(1)), 0);
        ::unlink((dir / "A.DAT").c_str());
        WriteFileBytes(dir / "A.1", "damaged");
        const Names before = testing::ListDir(dir.Path());
        std::vector<std::string> bytes;
        for (const std::string& name : before) {
            bytes.push_back(ReadFileBytes(dir / name));
        }

        ScriptedHost host;
        host.PressCancelDuringPiece(c.pressAt);
        for (const Answer answer : c.answers) {
            host.Answers({answer});
        }
        const int result = ExecuteRestore(host, dir / c.from, RestoreOptions{});
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        const Names labels = {"回復用ファイルを読み込み中", "回復用ファイルを確認中",
                              "断片を修復中"};
        ASSERT_GE(host.statusTexts.size(), static_cast<std::size_t>(c.pressAt));
        EXPECT_EQ(Names(host.statusTexts.begin(), host.statusTexts.begin() + c.pressAt),
                  Names(labels.begin(), labels.begin() + c.pressAt));
        EXPECT_EQ(host.viewsAlive, 0);
        if (c.restored) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(ReadFileBytes(dir / "A.DAT"), input);
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(testing::ListDir(dir.Path()), before);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(ReadFileBytes(dir / before[i]), bytes[i]) << before[i];
        }
    }
}

TEST(RecoveryDriverTest, AWholeSetOrOneWithoutRecoveryFilesIsRestoredWithoutAQuestion) {
    TempDir dir;
    const std::string input = testing::PatternBytes(2500, 6);
    WriteFileBytes(dir / "A.DAT", input);
    ScriptedHost split;
    ASSERT_EQ(ExecuteSplit(split, dir / "A.DAT", WithRecovery(1)), 0);
    ::unlink((dir / "A.DAT").c_str());
    ScriptedHost host;
    EXPECT_EQ(ExecuteRestore(host, dir / "A.zlt", RestoreOptions{}), 0);
    EXPECT_EQ(host.BoxTexts(), Names{});
    EXPECT_EQ(ReadFileBytes(dir / "A.DAT"), input);
}

// verify and repair hand their host a report it can show as it comes (a window, a terminal):
// each piece, then the lines, the same whichever program asked, from a list or a first piece.
TEST(RecoveryDriverTest, VerifyAndRepairHandTheirHostAReport) {
    TempDir dir;
    WriteFileBytes(dir / "A.DAT", testing::PatternBytes(2500));
    ScriptedHost split;
    ASSERT_EQ(ExecuteSplit(split, dir / "A.DAT", WithRecovery(1)), 0);
    const std::string good = ReadFileBytes(dir / "A.1");
    WriteFileBytes(dir / "A.1", std::string(1000, 'x'));
    for (const std::string& given : {dir / "A.zlt", dir / "A.0"}) {
        SCOPED_TRACE(given);
        std::vector<std::string> heard;
        const SetReportListener listener{
            [&](const PieceReport& piece) { heard.push_back(piece.name); },
            [&](const std::string& line) { heard.push_back(line); }};
        ScriptedHost host;
        const SetReport verify = ExecuteVerify(host, RestoreRequest{.path = given}, listener);
        EXPECT_FALSE(verify.whole);
        EXPECT_EQ(verify.ExitStatus(), 1);
        ASSERT_EQ(verify.pieces.size(), 3u);
        EXPECT_EQ(verify.pieces[1].state, PieceState::Damaged);
        ASSERT_EQ(verify.lines.size(), 2u);
        EXPECT_TRUE(verify.lines[1].starts_with("回復用ファイルで修復できます")) << verify.lines[1];
        EXPECT_EQ(heard, (Names{"A.0", "A.1", "A.2", verify.lines[0], verify.lines[1]}));

        const SetReport repair = ExecuteRepair(host, RestoreRequest{.path = given});
        EXPECT_TRUE(repair.whole);
        EXPECT_EQ(repair.rebuilt, Names{"A.1"});
        EXPECT_EQ(ReadFileBytes(dir / "A.1"), good);
        WriteFileBytes(dir / "A.1", std::string(1000, 'x'));
    }
}

}  // namespace
}  // namespace zelto
