// What the jobs need from the program that runs them: message boxes, the wait cursor, the
// window that a progress window holds disabled, and progress windows themselves.
//
// The desktop program, zelto-cli and the tests each provide one. Jobs receive their host
// explicitly, so many jobs can run side by side with different hosts.
#pragma once

#include <memory>
#include <string>

#include "platform/failure.h"

namespace zelto {

class ProgressView;

enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// A window that a modeless progress window disables while it is up.
class OwnerWindow {
  public:
    virtual ~OwnerWindow() = default;
    virtual bool IsEnabled() const = 0;
    virtual void Enable(bool enable) = 0;
};

class UiHost {
  public:
    virtual ~UiHost() = default;

    // Shows a box with no icon and the program's name as title; waits for the answer.
    virtual Answer MessageBox(const std::string& text, Buttons buttons) = 0;

    virtual void BeginWaitCursor() {}
    virtual void RestoreWaitCursor() {}
    virtual void EndWaitCursor() {}

    // The program's main window, or none (a terminal has none).
    virtual OwnerWindow* MainWindow() { return nullptr; }

    // A fresh, not yet shown view for one progress window.
    virtual std::unique_ptr<ProgressView> CreateProgressView() = 0;

    // Shows a job's failure. By default in the boxes every job showed: the sentence, then the
    // path with the system's reason below it (platform/failure.cpp).
    virtual void ShowFailure(const Failure& failure);
};

// Shows an OK box; the jobs' common case.
inline void ShowMessage(UiHost& host, const std::string& text) {
    host.MessageBox(text, Buttons::Ok);
}

inline void ShowFailure(UiHost& host, const Failure& failure) {
    host.ShowFailure(failure);
}

// Shows a Yes/No box; true for Yes.
inline bool AskYesNo(UiHost& host, const std::string& text) {
    return host.MessageBox(text, Buttons::YesNo) == Answer::Yes;
}

// The confirmation pattern of every job step: the question; on No, a second question whether to
// stop. True when the user chose to stop.
inline bool ConfirmStop(UiHost& host, const std::string& question,
                        const std::string& stopQuestion) {
    return !AskYesNo(host, question) && AskYesNo(host, stopQuestion);
}

// RAII guard for the wait cursor: ends it on every way out.
class WaitCursor {
  public:
    explicit WaitCursor(UiHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void Restore() { m_host.RestoreWaitCursor(); }

  private:
    UiHost& m_host;
};

}  // namespace zelto
