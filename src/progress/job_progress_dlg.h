// The progress window of one split or restore run.
//
// Holds the bar's range, step and position, the percentage label rule and the cancel request;
// the view only draws. While the window exists the owner (the main window) is disabled, so no
// second job can start; it is enabled again when the window goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui_host.h"
#include "progress/progress_view.h"

namespace zelto {

inline constexpr unsigned kProgressCaptionId = 110;
inline constexpr const char* kProgressCaption = "作業中・・・";
inline constexpr const char* kInitialPercentText = " 0 %";

class CJobProgressDlg {
  public:
    explicit CJobProgressDlg(UiHost& host, unsigned captionId = 0);
    ~CJobProgressDlg();
    CJobProgressDlg(const CJobProgressDlg&) = delete;
    CJobProgressDlg& operator=(const CJobProgressDlg&) = delete;

    // Disables the owner (the host's main window when none is given) if it is enabled, then
    // shows the window. On failure the owner is enabled again and the result is false.
    bool Create(OwnerWindow* owner = nullptr);
    bool DestroyWindow();

    // The phase of the job this window now shows (a job of several phases gives each its share
    // of one bar, progress/job_phases).
    void SetPhase(JobPhase phase);
    void SetStatusText(const std::string& text);
    // The status line of a piece: `pattern` with the two file names for %1 and %2.
    void SetStatusText(const std::string& pattern, const std::string& first,
                       const std::string& second);
    void SetRange(std::int32_t lower, std::int32_t upper);
    std::int32_t SetStep(std::int32_t step);
    std::int32_t SetPos(std::int32_t position);
    std::int32_t OffsetPos(std::int32_t delta);
    std::int32_t StepIt();
    // Drains messages, then returns whether Cancel was used since the last poll and clears it.
    bool PollCancel();
    void PumpMessages();
    // Between the chunks of a piece, `done` of its `size` bytes copied: at most once per the
    // view's interval since the last drain or keep-alive, the bar and the label move to that
    // part of the current step (the two always agree) and the view is served, taking any
    // Cancel for the next poll. Never reads the cancel request.
    void KeepAlive(std::int64_t done = 0, std::int64_t size = 0);
    void UpdatePercent(std::int32_t position);
    // A run whose size is not known (a stream): at most once per the view's interval, the
    // label shows the bytes so far and the rate since `start`, never a percentage, and the
    // view is served as by KeepAlive.
    void ShowStreamed(std::int64_t bytes, std::chrono::steady_clock::time_point start);

    // The cancel command: the Cancel button, Esc and the close box. Only raises the request.
    void OnCancel() { m_cancelRequested = true; }

    // A Cancel is there for the next poll, as far as is known without draining messages.
    bool CancelWaiting() const {
        return m_cancelRequested || (m_view != nullptr && m_view->CancelWaiting());
    }

    bool HasWindow() const { return m_view != nullptr; }
    std::int32_t BarPos() const { return m_barPos; }

  private:
    void ReEnableOwner();
    void MoveBar(std::int64_t position, bool wrap);
    // The label for a position given in thousandths of a unit above the lower bound.
    void ShowPercent(std::int64_t thousandthsAboveLower);
    // The job moves on: a Cancel it was handed was answered with "go on".
    void TakeStepOn();

    UiHost& m_host;
    std::unique_ptr<ProgressView> m_view;
    OwnerWindow* m_owner = nullptr;
    unsigned m_captionId;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int32_t m_step = 10;
    std::int32_t m_barPos = 0;
    bool m_cancelRequested = false;
    // A poll has handed a Cancel to the job, which has not stepped on since: should the job
    // end now, it ends because the user asked.
    bool m_cancelTaken = false;
    bool m_ownerDisabled = false;
    std::chrono::steady_clock::time_point m_lastServed;
};

}  // namespace zelto
