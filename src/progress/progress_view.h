// The on-screen side of a progress window: what the desktop program, the terminal and the
// tests draw. CJobProgressDlg keeps all the logic and tells the view only what to show.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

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
    virtual void SetBarRange(std::int32_t lower, std::int32_t upper) = 0;
    virtual void SetBarPos(std::int32_t position) = 0;

    virtual std::string PercentText() const = 0;
    virtual void SetPercentText(const std::string& text) = 0;

    // Serves every pending event (repaints, clicks), then returns.
    virtual void PumpMessages() = 0;

    // Called between the chunks of a long piece: lets the window repaint and answer the window
    // system, but takes no user input, so a click on Cancel waits for the next drain. Views
    // that need no serving do nothing.
    virtual void KeepAlive() {}
    // The shortest time between two KeepAlive calls; serving more often only costs time.
    virtual std::chrono::milliseconds KeepAliveInterval() const {
        return std::chrono::milliseconds(50);
    }
};

}  // namespace zelto
