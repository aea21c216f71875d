// One bar for a job of several phases: each phase's window draws into one view, in its share
// of the bar by the bytes it handles; the bar never goes back and reaches its end once, at the
// end of the last phase; a Stop that no phase took reaches the next phase's first poll.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progress/job_phases.h"
#include "progress/job_progress_dlg.h"
#include "scripted_host.h"

namespace zelto {
namespace {

using testing::ScriptedHost;
using Log = std::vector<std::string>;

// A phase as the jobs run one: a window of its own, `steps` steps with keep-alives within
// each, a poll after each.
void RunPhase(CJobPhases& job, JobPhase phase, int steps, bool restartBar = false) {
    CJobProgressDlg dlg(job);
    ASSERT_TRUE(dlg.Create());
    dlg.SetPhase(phase);
    dlg.SetRange(0, steps);
    dlg.SetStep(1);
    for (int step = 0; step < steps; ++step) {
        if (restartBar && step == steps / 2) {
            dlg.SetPos(0);  // a phase that starts its own bar again (the repair's look)
        }
        for (int chunk = 1; chunk < 4; ++chunk) {
            dlg.KeepAlive(chunk, 4);
        }
        EXPECT_FALSE(dlg.PollCancel());
        dlg.StepIt();
    }
}

struct Case {
    const char* name;
    std::vector<PlannedPhase> plan;
    std::vector<JobPhase> run;   // the phases that do run, in order
    std::vector<double> endsAt;  // the bar after each, as a fraction of the whole
    bool restartInFirst = false;
};

TEST(JobPhasesTest, EachPhaseHasItsShareAndTheBarNeverGoesBackAndEndsOnce) {
    using enum JobPhase;
    const std::vector<Case> cases = {
        {"split with recovery files",
         {{Pieces, 300}, {RecoveryFiles, 100}},
         {Pieces, RecoveryFiles},
         {0.75, 1.0}},
        {"restore with a repair",
         {{ReadRecovery, 10}, {CheckPieces, 40}, {Repair, 10}, {Join, 40}},
         {ReadRecovery, CheckPieces, Repair, Join},
         {0.1, 0.5, 0.6, 1.0}},
        // Declined: the repair's share goes to the join.
        {"repair declined",
         {{ReadRecovery, 10}, {CheckPieces, 40}, {Repair, 10}, {Join, 40}},
         {ReadRecovery, CheckPieces, Join},
         {0.1, 0.5, 1.0}},
        // No recovery files: the look draws nothing, the join takes the whole bar.
        {"no recovery files", {{ReadRecovery, 10}, {CheckPieces, 40}, {Join, 40}}, {Join}, {1.0}},
        // Set back at its middle, the check ends short of its share (0.3 for 0.5: the bar waits
        // at 0.2 until the phase passes it again); the join takes what is left.
        {"a phase restarting its bar",
         {{CheckPieces, 50}, {Join, 50}},
         {CheckPieces, Join},
         {0.3, 1.0},
         true},
        {"nothing to weigh (empty input)",
         {{Pieces, 0}, {RecoveryFiles, 0}},
         {Pieces, RecoveryFiles},
         {0.5, 1.0}},
        {"a stream (no size)",
         {{Pieces, 0}, {RecoveryFiles, 100}},
         {Pieces, RecoveryFiles},
         {0.0, 1.0}},
        {"a phase not planned moves nothing", {{Pieces, 100}}, {RecoveryFiles, Pieces}, {0.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        {
            CJobPhases job(host);
            job.Plan(c.plan);
            for (std::size_t i = 0; i < c.run.size(); ++i) {
                RunPhase(job, c.run[i], 5, c.restartInFirst && i == 0);
                const std::vector<std::int64_t> positions = host.BarPositions();
                ASSERT_FALSE(positions.empty());
                EXPECT_NEAR(static_cast<double>(positions.back()) / CJobPhases::kFine, c.endsAt[i],
                            0.001)
                    << "after phase " << i;
            }
        }
        // One view for the whole job, on the job's own scale.
        EXPECT_EQ(
            std::count(host.progressLog.begin(), host.progressLog.end(), "create 作業中・・・"), 1);
        EXPECT_EQ(host.progressLog.back(), "destroy");
        EXPECT_EQ(host.viewsAlive, 0);
        EXPECT_EQ(std::count(host.progressLog.begin(), host.progressLog.end(),
                             "range 0 " + std::to_string(CJobPhases::kBarUnits)),
                  1);
        const std::vector<std::int64_t> positions = host.BarPositions();
        for (std::size_t i = 1; i < positions.size(); ++i) {
            EXPECT_LE(positions[i - 1], positions[i]) << "at " << i;
        }
        EXPECT_EQ(std::count(positions.begin(), positions.end(), CJobPhases::kFine), 1);
        EXPECT_EQ(positions.back(), CJobPhases::kFine);
        // The label is the whole job's: it climbs, and reads 100% once, at the end.
        const Log labels = host.PercentTexts();
        ASSERT_FALSE(labels.empty());
        for (std::size_t i = 1; i < labels.size(); ++i) {
            EXPECT_LT(std::stoi(labels[i - 1]), std::stoi(labels[i])) << labels[i];
        }
        EXPECT_EQ(labels.back(), "100%");
    }
}

// The label and the bar agree at every moment: the label is the bar's own fraction.
TEST(JobPhasesTest, TheLabelIsTheBarsFraction) {
    ScriptedHost host;
    CJobPhases job(host);
    job.Plan({{JobPhase::Pieces, 700}, {JobPhase::RecoveryFiles, 300}});
    std::optional<std::int64_t> lastBar;
    std::vector<std::string> disagreements;
    host.onKeepAlive = [&] {
        const std::vector<std::int64_t> positions = host.BarPositions();
        const Log labels = host.PercentTexts();
        if (positions.empty() || labels.empty()) {
            return;
        }
        const std::string fromBar =
            std::to_string(positions.back() * 100 / CJobPhases::kFine) + "%";
        if (labels.back() != fromBar) {
            disagreements.push_back(labels.back() + " / " + fromBar);
        }
    };
    RunPhase(job, JobPhase::Pieces, 7);
    RunPhase(job, JobPhase::RecoveryFiles, 3);
    EXPECT_EQ(disagreements, Log{});
}

// One window serving two phases in turn, as the restore's look at the recovery files does: the
// first ends within its only step, and the second, entered and set back to its start, begins
// where the first ended, not near the end of its own share.
TEST(JobPhasesTest, AWindowThatServesTwoPhasesStartsTheSecondAtItsStart) {
    ScriptedHost host;
    CJobPhases job(host);
    job.Plan({{JobPhase::ReadRecovery, 50}, {JobPhase::CheckPieces, 50}});
    CJobProgressDlg dlg(job);
    dlg.Create();
    for (const JobPhase phase : {JobPhase::ReadRecovery, JobPhase::CheckPieces}) {
        dlg.SetPhase(phase);
        dlg.SetRange(0, 1);
        dlg.SetStep(1);
        dlg.SetPos(0);
        const bool first = phase == JobPhase::ReadRecovery;
        EXPECT_EQ(host.BarPositions().back(), first ? 0 : 4995000) << "at the start";
        dlg.KeepAlive(999, 1000);
        // Half the bar each, the second what is left of it.
        EXPECT_EQ(host.BarPositions().back(),
                  first ? 4995000 : 4995000 + std::int64_t{5005000} * 999 / 1000)
            << "near the end";
    }
}

// A Stop the phase never polled (pressed after its last poll, or with no phase's window up)
// is the next phase's: its first poll sees it, once.
TEST(JobPhasesTest, AStopBetweenTwoPhasesReachesTheNextPhasesFirstPoll) {
    for (const bool withNoWindow : {false, true}) {
        SCOPED_TRACE(withNoWindow ? "no phase's window up" : "after the phase's last poll");
        ScriptedHost host;
        CJobPhases job(host);
        job.Plan({{JobPhase::Pieces, 1}, {JobPhase::RecoveryFiles, 1}});
        {
            CJobProgressDlg first(job);
            first.Create();
            first.SetPhase(JobPhase::Pieces);
            EXPECT_FALSE(first.PollCancel());
            if (!withNoWindow) {
                EXPECT_TRUE(host.PressCancel());
                first.StepIt();  // drains: the press is the window's, no poll follows
            }
        }
        if (withNoWindow) {
            EXPECT_TRUE(host.PressCancel());  // the job's view is still up, no phase in it
        }
        EXPECT_TRUE(job.StopPending());
        CJobProgressDlg second(job);
        second.Create();
        EXPECT_FALSE(job.StopPending());
        EXPECT_TRUE(second.PollCancel());
        EXPECT_FALSE(second.PollCancel());
    }
}

// Boxes, the cursor and the owner are the host's: the owner stays disabled by each phase's
// window in turn, and is enabled when the last goes.
TEST(JobPhasesTest, BoxesAndTheOwnerAreTheHosts) {
    ScriptedHost host;
    host.Answers({Answer::No});
    {
        CJobPhases job(host);
        EXPECT_EQ(job.MainWindow(), host.MainWindow());
        EXPECT_FALSE(AskYesNo(job, "question"));
        RunPhase(job, JobPhase::Pieces, 1);
        EXPECT_TRUE(host.owner.enabled);
    }
    EXPECT_EQ(host.BoxTexts(), Log{"question"});
    EXPECT_EQ(host.owner.log, (Log{"disable", "enable"}));
}

}  // namespace
}  // namespace zelto
