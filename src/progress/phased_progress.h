// The progress of a job that reads a set in several passes (a verify, a repair, a restore's look
// at the recovery files): one window, each phase with its own label, and a Cancel (Ctrl-C in the
// terminal) in any phase answered by the job's stop question. Under a CJobPhases host each
// phase draws its share of the job's one bar.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui_host.h"
#include "progress/job_phase.h"
#include "progress/job_progress_dlg.h"

namespace zelto {

// Thrown from a phase's progress when the user chose to stop: the work it passes through ends
// as on any error, with what it made removed.
struct JobStopped {};

class CPhasedProgress {
  public:
    // `done` of `total` units of the phase's work, told now and then; it may throw JobStopped.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // `stopQuestion` is asked on a Cancel; Yes stops the job.
    CPhasedProgress(UiHost& host, std::string stopQuestion);
    CPhasedProgress(const CPhasedProgress&) = delete;
    CPhasedProgress& operator=(const CPhasedProgress&) = delete;

    // A phase: from its first progress on, `label` is shown and the bar follows `done` of
    // `total`. A phase that never reports shows nothing. The window is made with the first
    // progress of the first phase, so a job refused at once shows none. A Cancel is polled at
    // most every 50 ms, and at once when the view knows of one without being served (Ctrl-C).
    Progress Phase(JobPhase phase, std::string label);

    // The window goes (before the job's last box, say); a later phase would make another.
    void Close();

  private:
    void Tell(int phase, JobPhase kind, const std::string& label, std::uint64_t done,
              std::uint64_t total);

    UiHost& m_host;
    std::string m_stopQuestion;
    CJobProgressDlg m_progress;
    bool m_made = false;        // the window was made (or could not be)
    int m_phases = 0;           // handed out
    int m_phase = -1;           // the one shown
    std::int64_t m_within = 0;  // millionths of the phase shown so far: never less
    std::optional<std::chrono::steady_clock::time_point> m_lastPoll;
};

// The host as it is, but with its progress windows drawn in `view`, which the caller keeps.
std::unique_ptr<UiHost> LendView(UiHost& host, ProgressView& view);

}  // namespace zelto
