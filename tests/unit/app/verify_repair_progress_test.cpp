// The progress of verify and repair: one window over all their phases, each with its label and
// its stretch of one bar that never goes back, and a Cancel in any phase that, once confirmed,
// stops the job with every piece as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/job_driver.h"
#include "app/verify_and_repair.h"
#include "platform/file.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;

const Names kVerifyPhases{"断片を読み込み中", "回復用ファイルを読み込み中",
                          "回復用ファイルを確認中"};
const Names kRepairPhases{"回復用ファイルを読み込み中", "回復用ファイルを確認中", "断片を修復中",
                          "修復した断片を確認中", "修復後の断片を確認中"};

// A set of three pieces with one recovery file and its checksum file, its second piece damaged.
class VerifyRepairProgress : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFileBytes(m_dir / "A.DAT", testing::PatternBytes(2500));
        SplitOptions options;
        options.cutSize = 1000;
        options.recovery = 1;
        ScriptedHost split;
        ASSERT_EQ(ExecuteSplit(split, m_dir / "A.DAT", options), 0);
        m_good = ReadFileBytes(m_dir / "A.1");
        WriteFileBytes(m_dir / "A.1", std::string(1000, 'x'));
        m_files = testing::ListDir(m_dir.Path());
    }

    // Every file of the folder byte for byte as it was, and no other.
    void ExpectUntouched() {
        EXPECT_EQ(testing::ListDir(m_dir.Path()), m_files);
        EXPECT_EQ(ReadFileBytes(m_dir / "A.1"), std::string(1000, 'x'));
    }

    TempDir m_dir;
    std::string m_good;
    Names m_files;
};

// The upper end of the bar's range, in its units.
long long BarUpper(const ScriptedHost& host) {
    long long upper = 0;
    for (const std::string& entry : host.progressLog) {
        if (entry.starts_with("range ")) {
            upper = std::stoll(entry.substr(entry.rfind(' ') + 1));
        }
    }
    return upper;
}

long long Creates(const ScriptedHost& host) {
    return std::count_if(host.progressLog.begin(), host.progressLog.end(),
                         [](const std::string& entry) { return entry.starts_with("create "); });
}

TEST_F(VerifyRepairProgress, EachPhaseHasItsLabelAndTheBarNeverGoesBack) {
    for (const std::string& given : {m_dir / "A.zlt", m_dir / "A.0"}) {
        SCOPED_TRACE(given);
        ScriptedHost verify;
        EXPECT_FALSE(ExecuteVerify(verify, RestoreRequest{.path = given}).whole);
        ScriptedHost repair;
        EXPECT_TRUE(ExecuteRepair(repair, RestoreRequest{.path = given}).whole);
        EXPECT_EQ(ReadFileBytes(m_dir / "A.1"), m_good);
        WriteFileBytes(m_dir / "A.1", std::string(1000, 'x'));

        for (const auto& [host, phases] :
             {std::pair{&verify, kVerifyPhases}, std::pair{&repair, kRepairPhases}}) {
            EXPECT_EQ(host->statusTexts, phases);
            EXPECT_EQ(Creates(*host), 1);  // one window for the whole job
            EXPECT_EQ(host->viewsAlive, 0);
            const std::vector<std::int64_t> positions = host->BarPositions();
            ASSERT_FALSE(positions.empty());
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()))
                << ::testing::PrintToString(positions);
            EXPECT_EQ(positions.back(), BarUpper(*host) * 1000);  // full at the end
        }
    }
}

// A Cancel in each phase, confirmed: the job's own stop box, a report that says so, and the
// folder as it was; in the check after the repair, the rebuilt piece stays in place and the
// box says so.
TEST_F(VerifyRepairProgress, AConfirmedCancelStopsEveryPhase) {
    struct Job {
        SetReport (*run)(UiHost&, const RestoreRequest&, const SetReportListener&, ProgressView*);
        const Names& phases;
        std::string question;
        std::string stopped;
    };
    const Job jobs[] = {
        {ExecuteVerify, kVerifyPhases, "確認を中止してもよろしいですか?", "確認を中止しました。"},
        {ExecuteRepair, kRepairPhases, "修復を中止してもよろしいですか?",
         "修復を中止しました。断片はそのままで、何も書き込んでいません。"},
    };
    for (const Job& job : jobs) {
        for (std::size_t phase = 1; phase <= job.phases.size(); ++phase) {
            SCOPED_TRACE(job.phases[phase - 1]);
            ScriptedHost host;
            host.PressCancelDuringPiece(static_cast<int>(phase));
            const SetReport report =
                job.run(host, RestoreRequest{.path = m_dir / "A.zlt"}, {}, nullptr);
            EXPECT_TRUE(report.stopped);
            EXPECT_EQ(report.ExitStatus(), 1);
            EXPECT_EQ(host.statusTexts.size(), phase);
            EXPECT_EQ(host.viewsAlive, 0);
            const bool afterRepair = job.run == ExecuteRepair && phase == job.phases.size();
            EXPECT_EQ(
                host.BoxTexts(),
                (Names{job.question, afterRepair ? "断片は修復して置き換えましたが、修復後の確認を"
                                                   "中止しました。"
                                                 : job.stopped}));
            if (afterRepair) {
                EXPECT_EQ(report.rebuilt, Names{"A.1"});
                EXPECT_EQ(ReadFileBytes(m_dir / "A.1"), m_good);
                WriteFileBytes(m_dir / "A.1", std::string(1000, 'x'));
            }
            ExpectUntouched();
        }
    }
}

// No to the question: the job goes on where it was, and the window hears so.
TEST_F(VerifyRepairProgress, ACancelAnsweredNoGoesOn) {
    ScriptedHost host;
    host.PressCancelDuringPiece(3);  // while rebuilding
    host.Answers({Answer::No});
    const SetReport report = ExecuteRepair(host, RestoreRequest{.path = m_dir / "A.zlt"});
    EXPECT_FALSE(report.stopped);
    EXPECT_TRUE(report.whole);
    EXPECT_EQ(ReadFileBytes(m_dir / "A.1"), m_good);
    EXPECT_EQ(host.statusTexts, kRepairPhases);
    EXPECT_NE(std::find(host.progressLog.begin(), host.progressLog.end(), "cancel went on"),
              host.progressLog.end());
}

// A view the caller gives is the job's window: nothing is made by the host.
class CountingView : public ProgressView {
  public:
    bool Create(const std::string&, std::function<void()>) override {
        ++creates;
        return true;
    }
    void Destroy() override { ++destroys; }
    void SetStatusText(const std::string& text) override { labels.push_back(text); }
    void SetBarRange(std::int32_t, std::int32_t) override {}
    void SetBarPos(std::int32_t) override {}
    std::string PercentText() const override { return m_percent; }
    void SetPercentText(const std::string& text) override { m_percent = text; }
    void PumpMessages() override {}

    int creates = 0, destroys = 0;
    Names labels;

  private:
    std::string m_percent;
};

TEST_F(VerifyRepairProgress, AGivenViewIsTheJobsWindow) {
    ScriptedHost host;
    CountingView view;
    EXPECT_FALSE(ExecuteVerify(host, RestoreRequest{.path = m_dir / "A.zlt"}, {}, &view).whole);
    EXPECT_EQ(view.creates, 1);
    EXPECT_EQ(view.destroys, 1);
    EXPECT_EQ(view.labels, kVerifyPhases);
    EXPECT_EQ(Creates(host), 0);
}

}  // namespace
}  // namespace zelto
