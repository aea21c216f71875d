// The on-screen side of a progress window: what the desktop program, the terminal and the
// tests draw. CJobProgressDlg keeps all the logic and tells the view only what to show.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "progress/job_phase.h"
#include "text/catalogue.h"

namespace zelto {

class ProgressView {
  public:
    virtual ~ProgressView() = default;

    // Makes and shows the window with its caption and the initial label " 0 %". `onCancel` is
    // called for the Cancel button, Esc and the close box (only while messages are drained).
    // False when the window cannot be made.
    virtual bool Create(const std::string& caption, std::function<void()> onCancel) = 0;
    virtual void Destroy() = 0;

    virtual void SetStatusText(const std::string& text) = 0;
    // A status line naming two files: `pattern` with %1 and %2 for them. Views that cut a long
    // line cut the names, each in its middle, so both ends of each stay readable.
    virtual void SetStatusNames(const std::string& pattern, const std::string& first,
                                const std::string& second) {
        SetStatusText(Format(pattern, {first, second}));
    }
    virtual void SetBarRange(std::int32_t lower, std::int32_t upper) = 0;
    virtual void SetBarPos(std::int32_t position) = 0;
    // Within a step: the bar stands `thousandths`/1000 of a unit past `position`. Views whose
    // bar has no finer steps show `position`.
    virtual void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) {
        (void)thousandths;
        SetBarPos(position);
    }

    virtual std::string PercentText() const = 0;
    virtual void SetPercentText(const std::string& text) = 0;
    // The label of a run whose size is not known: bytes and rate, no percentage.
    virtual void SetStreamedText(const std::string& text) { SetPercentText(text); }

    // The job enters one of its phases. Views that draw one job in phases give it its share.
    virtual void EnterPhase(JobPhase phase) { (void)phase; }

    // Serves every pending event (repaints, clicks), then returns.
    virtual void PumpMessages() = 0;

    // Called between the chunks of a long piece: lets the window repaint and answer the window
    // system, and takes the user's input, so a Cancel made now is remembered for the poll at
    // the end of the piece. Views that need no serving do nothing.
    virtual void KeepAlive() {}
    // The shortest time between two KeepAlive calls; serving more often only costs time.
    virtual std::chrono::milliseconds KeepAliveInterval() const {
        return std::chrono::milliseconds(50);
    }

    // A Cancel the view knows of without serving its window (a Ctrl-C), so that a job that
    // polls only now and then takes it at once.
    virtual bool CancelWaiting() const { return false; }

    // What became of a Cancel a poll handed to the job: `stopped` when the job ended on it
    // (told just before Destroy), false when the job stepped on (the user said go on).
    virtual void CancelAnswered(bool stopped) { (void)stopped; }
    // A Cancel no poll took: the window goes before the job looked (the phase ended after its
    // last poll). Views that serve a job's next phase hand it on.
    virtual void CancelNotTaken() {}
};

}  // namespace zelto
