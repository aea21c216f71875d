// One progress window, one bar and one Stop for the whole of a job that runs in phases (a split
// and its recovery files; a restore's look at the recovery files, its repair and its join).
//
// CJobPhases stands between the job and its host: the job's progress windows, one after the
// other, all draw into one view of the host, each phase in its share of the bar, shares by the
// bytes each phase handles, so that the bar moves at an even pace from 0 to 100 % once and never
// goes back, and the label reads the whole job's percentage. A Stop that no phase took (pressed
// between two phases, or after a phase's last poll) is handed to the next phase's window, whose
// first poll sees it. Boxes, the wait cursor and the owner window are the host's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_host.h"
#include "progress/job_phase.h"
#include "progress/progress_view.h"

namespace zelto {

struct PlannedPhase {
    JobPhase phase;
    std::int64_t bytes;  // what the phase reads and writes: its weight
};

class CJobPhases : public UiHost {
  public:
    explicit CJobPhases(UiHost& host);
    ~CJobPhases() override;
    CJobPhases(const CJobPhases&) = delete;
    CJobPhases& operator=(const CJobPhases&) = delete;

    // The phases in the order they may run. A phase that does not run (a repair declined) gives
    // its share to the phases after it; a phase not planned draws no share of its own.
    void Plan(std::vector<PlannedPhase> phases);

    // A Stop that no phase has taken yet.
    bool StopPending() const { return m_stopPending; }

    Answer MessageBox(const std::string& text, Buttons buttons) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    OwnerWindow* MainWindow() override;
    std::unique_ptr<ProgressView> CreateProgressView() override;
    void ShowFailure(const Failure& failure) override;

    // The bar's own scale, in units of the host's view, each unit in thousandths.
    static constexpr std::int32_t kBarUnits = 10000;
    static constexpr std::int64_t kFine = std::int64_t{kBarUnits} * 1000;

  private:
    class PhaseView;

    // The host's view, made at the first phase's window; false when it cannot be made.
    bool Show(const std::string& caption);
    // Enters `phase`: its share starts where the bar stands.
    void Enter(JobPhase phase);
    // Moves the bar to `fraction` (of kFine) of the current share, never back.
    void MoveTo(std::int64_t fraction);
    void ShowPercent(bool evenAtStart);
    void OnCancel();

    UiHost& m_host;
    std::unique_ptr<ProgressView> m_view;
    PhaseView* m_current = nullptr;  // the window of the phase that runs, if any
    std::vector<PlannedPhase> m_plan;
    std::size_t m_next = 0;       // the first planned phase not entered yet
    std::int64_t m_position = 0;  // the bar, of kFine
    std::int64_t m_shareStart = 0;
    std::int64_t m_share = 0;
    bool m_stopPending = false;
};

}  // namespace zelto
