// The desktop program's UiHost: Qt message boxes, the override wait cursor, the main dialog as
// the window a job holds disabled, and progress windows of template 1003.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

#include "gui/progress_window.h"
#include "platform/ui_host.h"

namespace zelto::gui {

// A window a progress window disables for the length of a job.
class WidgetOwner : public OwnerWindow {
  public:
    explicit WidgetOwner(QWidget* widget) : m_widget(widget) {}
    bool IsEnabled() const override { return m_widget && m_widget->isEnabled(); }
    void Enable(bool enable) override;
    QWidget* Widget() const { return m_widget; }
    // While held, the window stays disabled between the phases of a job; the release enables
    // it when a phase disabled it.
    void Hold(bool hold);

  private:
    QPointer<QWidget> m_widget;
    bool m_held = false;
    bool m_enableWhenReleased = false;
};

// The visible, enabled top-level window that `owner` owns (its transient child), such as the
// progress window that holds the main dialog disabled during a job; null when there is none.
QWidget* EnabledOwnedWindow(const QWidget* owner);

class QtHost : public UiHost {
  public:
    // Answers a box in place of the user; tests install one so no box is ever shown.
    using BoxHook = std::function<Answer(const std::string& text, Buttons buttons)>;

    explicit QtHost(QWidget* mainWindow = nullptr) : m_owner(mainWindow) {}

    Answer MessageBox(const std::string& text, Buttons buttons) override;
    // The path's box shows the name with its control and direction characters as escapes
    // (ShownName): a line end or U+202E in a name from outside would disguise it.
    void ShowFailure(const Failure& failure) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    OwnerWindow* MainWindow() override { return m_owner.Widget() ? &m_owner : nullptr; }
    std::unique_ptr<ProgressView> CreateProgressView() override;

    void SetBoxHook(BoxHook hook) { m_boxHook = std::move(hook); }
    // How often progress windows are served during a piece; tests serve them between every
    // two chunks.
    void SetKeepAliveInterval(std::chrono::milliseconds interval) {
        m_keepAliveInterval = interval;
    }

    // Told what became of each Cancel a job was handed: it stopped the job, or the user let
    // the job go on.
    void SetCancelAnswered(std::function<void(bool stopped)> hook) {
        m_cancelAnswered = std::move(hook);
    }

    // The title of every box: the program's name, "Zelto", whatever the executable is called.
    static QString ProgramName();

    // A whole job (a split and the files beside it, a restore and its repair) runs between
    // these: one progress window serves all its phases, and the main window stays disabled
    // from the first to the last. EndJob closes the window.
    void BeginJob();
    void EndJob();
    // The progress window, between two phases of a job; null otherwise.
    CJobProgressWindow* KeptWindow() const { return m_keeper.window.get(); }

  private:
    WidgetOwner m_owner;
    BoxHook m_boxHook;
    int m_waitDepth = 0;
    std::chrono::milliseconds m_keepAliveInterval = QtProgressView::kKeepAliveInterval;
    std::function<void(bool stopped)> m_cancelAnswered;
    ProgressWindowKeeper m_keeper;
};

// BeginJob and EndJob around a scope, whatever way it is left.
class JobScope {
  public:
    explicit JobScope(QtHost& host) : m_host(host) { m_host.BeginJob(); }
    ~JobScope() { m_host.EndJob(); }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

  private:
    QtHost& m_host;
};

}  // namespace zelto::gui
