/*
 * Drives CJobProgressDlg the way the jobs do and checks what reaches the screen. ScriptedHost
 * writes the view's calls down as text in progressLog, so most tests compare the log's entries, or
 * a tail of it cut at a size taken beforehand, with the calls they expect. The same host counts
 * message drains and keep-alives, records when the owner window is disabled and enabled, and can
 * act out a Cancel or a window that fails to open. The keep-alive interval is real time, so that
 * test brings a host and a view of its own.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "progress/job_progress_dlg.h"
#include "scripted_host.h"

namespace zelto {
namespace {

using testing::ScriptedHost;
using Log = std::vector<std::string>;

// The first range and position in the log, 0 to 100 at 0, come from Create before the engine sets
// its own. StepIt returns the position it left, hence `piece`. Percentages are cut, not rounded: 2
// of 3 steps read 66%. A poll that finds no Cancel leaves no entry.
TEST(JobProgressDlgTest, TheEnginesCallingOrderShowsEveryPiece) {
    ScriptedHost host;
    {
        // The inner scope ends the dialog by its destructor alone: "destroy" and the owner's
        // "enable" must come without a call to DestroyWindow.
        CJobProgressDlg dlg(host);
        dlg.Create();
        dlg.SetRange(0, 3);
        dlg.SetStep(1);
        for (int piece = 0; piece < 3; ++piece) {
            dlg.SetStatusText("piece " + std::to_string(piece));
            EXPECT_FALSE(dlg.PollCancel());
            EXPECT_EQ(dlg.StepIt(), piece);
        }
        EXPECT_EQ(host.owner.log, Log{"disable"});
        EXPECT_EQ(host.viewsAlive, 1);
    }
    EXPECT_EQ(host.progressLog,
              (Log{"create 作業中・・・", "range 0 100", "pos 0", "range 0 3", "status piece 0",
                   "pos 1", "percent 33%", "status piece 1", "pos 2", "percent 66%",
                   "status piece 2", "pos 3", "percent 100%", "destroy"}));
    EXPECT_EQ(host.owner.log, (Log{"disable", "enable"}));
    EXPECT_TRUE(host.owner.enabled);
    EXPECT_EQ(host.viewsAlive, 0);
}

TEST(JobProgressDlgTest, LabelKeepsItsTemplateTextUntilTheFirstChangeAndIsRewrittenOnlyOnChange) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.SetRange(0, 1000);
    dlg.SetStep(1);
    EXPECT_EQ(host.PercentTexts(), Log{});
    // The first update always writes: "0%" differs from the template's " 0 %".
    dlg.SetPos(0);
    EXPECT_EQ(host.PercentTexts(), Log{"0%"});
    // 25 steps of 1 in 1000 end at 2.5%, which reads 2%, so 25 moves of the bar write the label
    // only twice more.
    for (int i = 0; i < 25; ++i) {
        dlg.StepIt();  // 0.1% each: the label reads 0%, 1%, 2% only
    }
    EXPECT_EQ(host.PercentTexts(), (Log{"0%", "1%", "2%"}));
}

TEST(JobProgressDlgTest, SteppingPastTheUpperBoundWrapsBarAndLabel) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.SetRange(0, 5);
    dlg.SetStep(1);
    for (int i = 0; i < 5; ++i) {
        dlg.StepIt();
    }
    EXPECT_EQ(host.PercentTexts().back(), "100%");
    EXPECT_EQ(dlg.BarPos(), 5);
    // From 5 the step leads to 6, past the bound: 6 of 5 is 120%, which reads 20%. Position 5
    // itself is a full bar and does not wrap.
    EXPECT_EQ(dlg.StepIt(), 5);
    EXPECT_EQ(host.PercentTexts().back(), "20%");
    EXPECT_LT(dlg.BarPos(), 5);  // the bar started again from the beginning
}

TEST(JobProgressDlgTest, PercentFollowsEachPositionOperation) {
    // Each label is (pos - lower) * 100 / (upper - lower), cut to a whole number: 15 in 10 to 20
    // gives 5 * 100 / 10 = 50%. Exactly one range reads 100%, further whole ranges read 0%. The
    // product, and the width of the full signed range (4294967295), do not fit in 32 bits, so the
    // sum has to be done in a wider type.
    struct Case {
        const char* what;
        std::int32_t lower, upper;
        std::int32_t pos;     // SetPos first
        std::int32_t offset;  // then OffsetPos, when not 0
        const char* label;
    } cases[] = {
        {"below the lower bound", 0, 100, -5, 0, "-5%"},
        {"a full bar", 0, 100, 100, 0, "100%"},
        {"twice the range wraps to 0", 0, 100, 200, 0, "0%"},
        {"120 wraps to 20", 0, 100, 120, 0, "20%"},
        {"a lower bound that is not 0", 10, 20, 15, 0, "50%"},
        {"offset from the previous position", 0, 10, 3, 4, "70%"},
        {"past 16 bits", 0, 70000, 35000, 0, "50%"},
        {"the whole 32-bit upper range", 0, 2147483647, 2147483647, 0, "100%"},
        {"half of the 32-bit range", 0, 2147483647, 1073741824, 0, "50%"},
        {"the full signed range", -2147483647 - 1, 2147483647, 0, 0, "50%"},
        {"an empty range reads 0%", 5, 5, 5, 0, "0%"},
        {"an empty range reads 0% off its bound", 0, 0, 7, 0, "0%"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        CJobProgressDlg dlg(host);
        dlg.Create();
        dlg.SetRange(c.lower, c.upper);
        dlg.SetPos(c.pos);
        if (c.offset != 0) {
            // The return value is the position before the move, as SetPos left it: 3 for the case
            // that goes on to 7.
            EXPECT_EQ(dlg.OffsetPos(c.offset), c.pos) << c.what;
        }
        EXPECT_EQ(host.PercentTexts().back(), c.label) << c.what;
    }
}

TEST(JobProgressDlgTest, TheBarGetsTheFull32BitRangeAndReportsFull32BitPositions) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.SetRange(0, 70000);
    EXPECT_EQ(host.progressLog.back(), "range 0 70000");
    // SetPos, StepIt and OffsetPos return the old position and SetStep the old step, 10 until one
    // is set. 69000 is above 65535, so a value cut to 16 bits anywhere on the way would come back
    // as 3464.
    EXPECT_EQ(dlg.SetPos(69000), 0);
    EXPECT_EQ(dlg.SetPos(1), 69000);
    EXPECT_EQ(dlg.SetStep(40000), 10);
    EXPECT_EQ(dlg.StepIt(), 1);
    EXPECT_EQ(dlg.OffsetPos(5), 40001);
    EXPECT_EQ(dlg.BarPos(), 40006);
}

TEST(JobProgressDlgTest, SetRangeAfterCreateMovesNeitherBarNorLabel) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.SetPos(40);
    const std::size_t before = host.progressLog.size();
    dlg.SetRange(0, 10);
    // Position 40 lies beyond the new upper bound of 10 and still stays: no "pos" or "percent"
    // entry may follow the range.
    EXPECT_EQ(Log(host.progressLog.begin() + before, host.progressLog.end()), Log{"range 0 10"});
    EXPECT_EQ(dlg.BarPos(), 40);
}

TEST(JobProgressDlgTest, CancelIsARequestThatOnePollClears) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.OnCancel();
    dlg.OnCancel();  // clicked twice between two polls
    EXPECT_TRUE(dlg.PollCancel());
    EXPECT_FALSE(dlg.PollCancel());
    // A press seen while messages drain (the view's cancel command) counts for the next poll.
    host.PressCancelDuringPiece(1);
    dlg.SetStatusText("piece 1");
    // The poll drains messages itself, so a press that comes in during that drain must be reported
    // by this same call, not by the one after.
    EXPECT_TRUE(dlg.PollCancel());
    EXPECT_FALSE(dlg.PollCancel());
    EXPECT_TRUE(dlg.HasWindow());  // cancel never closes the window
}

TEST(JobProgressDlgTest, EveryPositionOperationAndPollDrainsMessagesFirst) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    Log seen;
    // Notes the newest log entry at each drain, which shows the order: had SetPos(1) moved the bar
    // before draining, the first note would be "percent 10%" and not the range.
    host.onDrain = [&] { seen.push_back(host.progressLog.back()); };
    dlg.SetStatusText("s");
    dlg.SetRange(0, 10);
    dlg.SetStep(1);
    // Text, range and step drain nothing; the four calls below drain once each.
    EXPECT_EQ(host.drains, 0);
    dlg.SetPos(1);
    dlg.OffsetPos(1);
    dlg.StepIt();
    dlg.PollCancel();
    EXPECT_EQ(host.drains, 4);
    // Each drain happened before the bar moved.
    EXPECT_EQ(seen, (Log{"range 0 10", "percent 10%", "percent 20%", "percent 30%"}));
}

// The dialog enables the owner only if it disabled it itself; otherwise closing it would open up a
// window that someone else is holding disabled.
TEST(JobProgressDlgTest, AnOwnerAlreadyDisabledStaysDisabled) {
    ScriptedHost host;
    host.owner.enabled = false;
    {
        CJobProgressDlg dlg(host);
        EXPECT_TRUE(dlg.Create());
        EXPECT_TRUE(dlg.DestroyWindow());
    }
    EXPECT_FALSE(host.owner.enabled);
    EXPECT_EQ(host.owner.log, Log{});
}

TEST(JobProgressDlgTest, AFailedCreateEnablesTheOwnerAgainAndLeavesASafeObject) {
    ScriptedHost host;
    host.failCreate = true;
    CJobProgressDlg dlg(host);
    EXPECT_FALSE(dlg.Create());
    // The owner is disabled before the view is made, so the failure has to undo it. The same check
    // at the end shows that DestroyWindow does not enable it a second time.
    EXPECT_EQ(host.owner.log, (Log{"disable", "enable"}));
    EXPECT_FALSE(dlg.HasWindow());
    // The engines go on calling it without looking at Create's result.
    dlg.SetRange(0, 3);
    dlg.SetStep(1);
    dlg.SetStatusText("s");
    dlg.StepIt();
    dlg.SetPos(2);
    dlg.OffsetPos(1);
    EXPECT_FALSE(dlg.PollCancel());
    dlg.DestroyWindow();
    EXPECT_EQ(host.owner.log, (Log{"disable", "enable"}));
    EXPECT_EQ(host.viewsAlive, 0);
}

// With no owner there is nothing to disable or enable, and neither opening nor closing may fail
// for it.
TEST(JobProgressDlgTest, WorksWithoutAMainWindow) {
    ScriptedHost host;
    host.withOwner = false;
    CJobProgressDlg dlg(host);
    EXPECT_TRUE(dlg.Create());
    dlg.SetRange(0, 2);
    dlg.StepIt();
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(host.owner.log, Log{});
}

// Ids 0 and 110 both give the default caption; 111 has no string, and the window is created with
// an empty caption rather than refused.
TEST(JobProgressDlgTest, OnlyTheDefaultCaptionStringExists) {
    struct Case {
        unsigned captionId;
        const char* created;
    } cases[] = {{0, "create 作業中・・・"}, {110, "create 作業中・・・"}, {111, "create "}};
    for (const Case& c : cases) {
        ScriptedHost host;
        CJobProgressDlg dlg(host, c.captionId);
        dlg.Create();
        EXPECT_EQ(host.progressLog.front(), c.created) << c.captionId;
    }
}

TEST(JobProgressDlgTest, AnEmptyRangeDoesNotCrash) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.SetRange(0, 0);
    dlg.StepIt();
    dlg.SetPos(5);
    // A range of width 0 must not be divided by. Both moves read 0%, and the second writes nothing
    // because the label has not changed.
    EXPECT_EQ(host.PercentTexts(), Log{"0%"});
}

// A view as the desktop program has one: it needs serving at most every `interval`.
class ThrottledView : public ProgressView {
  public:
    explicit ThrottledView(int& served) : m_served(served) {}
    bool Create(const std::string&, std::function<void()>) override { return true; }
    void Destroy() override {}
    void SetStatusText(const std::string&) override {}
    void SetBarRange(std::int32_t, std::int32_t) override {}
    void SetBarPos(std::int32_t) override {}
    std::string PercentText() const override { return {}; }
    void SetPercentText(const std::string&) override {}
    void PumpMessages() override {}
    void KeepAlive() override { ++m_served; }
    std::chrono::milliseconds KeepAliveInterval() const override { return interval; }

    // The test reads this same constant for its bound and its sleep, so the interval can be
    // changed here alone.
    static constexpr std::chrono::milliseconds interval{20};

  private:
    // Refers to the host's counter, since the dialog gets the view and the test has no hold on it.
    // The host must outlive the view, so tests declare it before the dialog.
    int& m_served;
};

class ThrottledHost : public ScriptedHost {
  public:
    std::unique_ptr<ProgressView> CreateProgressView() override {
        return std::make_unique<ThrottledView>(served);
    }
    int served = 0;
};

// Between chunks the view is served at most once per its interval, however often the engine
// asks, and again once the interval has passed.
TEST(JobProgressDlgTest, KeepAliveServesTheViewAtMostOncePerInterval) {
    ThrottledHost host;
    CJobProgressDlg dlg(host);
    dlg.KeepAlive();  // no window yet: nothing to serve
    EXPECT_EQ(host.served, 0);
    const auto start = std::chrono::steady_clock::now();  // the interval counts from Create
    dlg.Create();
    for (int call = 0; call < 100000; ++call) {
        dlg.KeepAlive();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Dividing two durations gives a whole number: 45 ms / 20 ms is 2, so at most 3 servings. The
    // bound grows with the time measured, so a slow machine does not fail the test; `start` is
    // taken before Create so that the time is not measured too short.
    EXPECT_LE(host.served, elapsed / ThrottledView::interval + 1);
    std::this_thread::sleep_for(ThrottledView::interval + std::chrono::milliseconds(5));
    const int before = host.served;
    dlg.KeepAlive();
    EXPECT_EQ(host.served, before + 1);
}

// Keeping the window alive neither drains the queue nor reads the cancel request: a Cancel
// is still seen at the next poll, between pieces.
TEST(JobProgressDlgTest, KeepAliveLeavesTheCancelRequestForThePoll) {
    ScriptedHost host;
    CJobProgressDlg dlg(host);
    dlg.Create();
    dlg.OnCancel();
    // Taken after OnCancel, so that the comparison covers the two keep-alives only.
    const int drains = host.drains;
    dlg.KeepAlive();
    dlg.KeepAlive();
    EXPECT_EQ(host.keepAlives, 2);
    EXPECT_EQ(host.drains, drains);
    EXPECT_TRUE(dlg.PollCancel());
    dlg.DestroyWindow();
    // With the window gone there is no view to serve, so the count stays at 2.
    dlg.KeepAlive();
    EXPECT_EQ(host.keepAlives, 2);
}

// Within a step the bar and the label move by the bytes of the piece, and agree; the next
// step starts from where the bar stands.
TEST(JobProgressDlgTest, KeepAliveShowsThePartOfTheStepThatIsDone) {
    // "pos 1+500" is position 1 plus 500 thousandths of the step under way. Half of the second of
    // four steps is 1.5 / 4 = 37.5%, read as 37%. The part is held to 1000 when more than the
    // piece is done, and to 0 once the bar is full. A sliver gives 1.01 / 4 = 25.25%, still the
    // 25% already shown, so only the bar moves.
    struct Case {
        const char* what;
        std::int32_t upper;
        int steps;  // StepIt calls first
        std::int64_t done, size;
        Log shown;  // what the keep-alive wrote
    };
    // 2^40 bytes: times 1000 this still fits in 64 bits but is far beyond 32, and one byte short
    // of the whole must give 999, not 1000.
    constexpr std::int64_t kHuge = std::int64_t{1} << 40;
    const Case cases[] = {
        {"half of the second of four", 4, 1, 50, 100, {"pos 1+500", "percent 37%"}},
        {"all of it", 4, 1, 100, 100, {"pos 1+1000", "percent 50%"}},
        {"more than the piece", 4, 1, 150, 100, {"pos 1+1000", "percent 50%"}},
        {"a sliver: the label stays", 4, 1, 1, 100, {"pos 1+10"}},
        {"nothing done yet", 4, 1, 0, 100, {}},
        {"no size known", 4, 1, 50, 0, {}},
        {"past the last step", 2, 2, 50, 100, {"pos 2+0"}},
        {"a piece of a terabyte", 3, 0, kHuge - 1, kHuge, {"pos 0+999", "percent 33%"}},
        {"two billion pieces", 2147483647, 1, 1, 2, {"pos 1+500"}},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        CJobProgressDlg dlg(host);
        dlg.Create();
        dlg.SetRange(0, c.upper);
        dlg.SetStep(1);
        for (int step = 0; step < c.steps; ++step) {
            dlg.StepIt();
        }
        const std::size_t before = host.progressLog.size();
        dlg.KeepAlive(c.done, c.size);
        EXPECT_EQ(Log(host.progressLog.begin() + before, host.progressLog.end()), c.shown)
            << c.what;
        // The view is served even in the cases where nothing is drawn, or the window would go dead
        // while the size is unknown.
        EXPECT_EQ(host.keepAlives, 1) << c.what;
    }
}

// The view hears what became of a Cancel the job polled: ended on (the window then goes),
// or gone on from. A poll that finds no Cancel tells nothing.
TEST(JobProgressDlgTest, TheViewHearsWhetherAPolledCancelStoppedTheJob) {
    // Keeps only the news of a Cancel and the window's end, so that the steps in between do not
    // matter to the comparison.
    auto cancelNews = [](const ScriptedHost& host) {
        Log news;
        for (const std::string& entry : host.progressLog) {
            if (entry.starts_with("cancel ") || entry == "destroy") {
                news.push_back(entry);
            }
        }
        return news;
    };
    ScriptedHost host;
    {
        CJobProgressDlg dlg(host);
        dlg.Create();
        dlg.SetRange(0, 3);
        dlg.OnCancel();
        EXPECT_TRUE(dlg.PollCancel());
        dlg.StepIt();  // the user said go on
        EXPECT_FALSE(dlg.PollCancel());
        dlg.StepIt();
        dlg.OnCancel();
        // No call follows this polled Cancel, so the dialog's end is what settles it as stopped,
        // and the view must hear that before it is destroyed.
        EXPECT_TRUE(dlg.PollCancel());
    }  // the job ends on it
    EXPECT_EQ(cancelNews(host), (Log{"cancel went on", "cancel stopped", "destroy"}));

    ScriptedHost unasked;
    {
        CJobProgressDlg dlg(unasked);
        dlg.Create();
        // The job did not learn of this press, so reporting "cancel stopped" would be untrue: only
        // "destroy" may appear.
        dlg.OnCancel();  // never polled: the job ended on its own
    }
    EXPECT_EQ(cancelNews(unasked), Log{"destroy"});
}

}  // namespace
}  // namespace zelto
