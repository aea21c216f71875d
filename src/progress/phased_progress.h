// One progress window over the phases of a job that reads a set in several passes (a verify, a
// repair): each phase shows its own label and moves its own stretch of the one bar, which never
// goes back, and a Cancel (Ctrl-C in the terminal) in any phase asks the job's stop question.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_host.h"
#include "progress/job_progress_dlg.h"

namespace zelto {

// Thrown from a phase's progress when the user chose to stop: the work it passes through ends
// as on any error, with what it made removed.
struct JobStopped {};

class CPhasedProgress {
  public:
    // `done` of `total` units of the phase's work, told now and then; it may throw JobStopped.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // `stopQuestion` is asked on a Cancel; Yes stops the job. The window is the host's own
    // progress window, or `view` when given (a window that draws the bar in itself; the caller
    // keeps it, and it outlives this).
    CPhasedProgress(UiHost& host, std::string stopQuestion, ProgressView* view = nullptr);
    ~CPhasedProgress();
    CPhasedProgress(const CPhasedProgress&) = delete;
    CPhasedProgress& operator=(const CPhasedProgress&) = delete;

    // A phase: from its first progress on, `label` is shown and the bar goes from where it
    // stands to `end` (a share of the whole bar, 0 to 1) as `done` nears `total`. A phase that
    // never reports is skipped: the next one starts where the bar stands. The window is made
    // with the first progress of the first phase, so a job refused at once shows none.
    Progress Phase(std::string label, double end);

    // The job did all its phases: the bar stands full.
    void Finish();
    // The window goes (before the job's last box, say); a later phase would make another.
    void Close();

  private:
    void Tell(int phase, const std::string& label, double end, std::uint64_t done,
              std::uint64_t total);

    std::unique_ptr<UiHost> m_viewHost;  // hands out `view`, when one was given
    UiHost& m_host;
    std::string m_stopQuestion;
    CJobProgressDlg m_progress;
    bool m_made = false;       // the window was made (or could not be)
    int m_phases = 0;          // handed out
    int m_phase = -1;          // the one shown
    std::int32_t m_start = 0;  // the phase's stretch of the bar, in its units
    std::int32_t m_end = 0;
    std::int64_t m_within = 0;  // millionths of the phase shown so far: never less
    std::optional<std::chrono::steady_clock::time_point> m_lastPoll;
};

}  // namespace zelto
