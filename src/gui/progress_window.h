// The on-screen progress window of template 1003 and the ProgressView that drives it.
//
// The window only shows what CJobProgressDlg tells it. Its Cancel button ("中止", the default
// button, so Enter presses it too), Esc and the close box all give the cancel command, which
// only raises the job's cancel request: the window never closes itself.
#pragma once

#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

#include "gui/template_dialog.h"
#include "progress/progress_view.h"

class QLabel;
class QProgressBar;

namespace zelto::gui {

inline constexpr int kProgressTemplateId = 1003;
inline constexpr int kProgressBarId = 1003;
inline constexpr int kPercentLabelId = 1004;
inline constexpr int kStatusLineId = 109;

class CJobProgressWindow : public TemplateDialog {
    Q_OBJECT

  public:
    explicit CJobProgressWindow(std::function<void()> onCancel);

    QProgressBar* Bar() const;
    QLabel* PercentLabel() const;
    QLabel* StatusLine() const;

  protected:
    void OnOK() override {}  // the window never closes itself
    void OnCancel() override;

  private:
    std::function<void()> m_onCancel;
};

class QtProgressView : public ProgressView {
  public:
    // `owner` is the window the progress window opens centred over; it may be null.
    explicit QtProgressView(QWidget* owner,
                            std::chrono::milliseconds keepAliveInterval = kKeepAliveInterval)
        : m_owner(owner), m_keepAliveInterval(keepAliveInterval) {}
    ~QtProgressView() override;

    bool Create(const std::string& caption, std::function<void()> onCancel) override;
    void Destroy() override;
    void SetStatusText(const std::string& text) override;
    void SetBarRange(std::int32_t lower, std::int32_t upper) override;
    void SetBarPos(std::int32_t position) override;
    std::string PercentText() const override;
    void SetPercentText(const std::string& text) override;
    void PumpMessages() override;
    // Repaints and window-system events only: clicks and keys wait for the next drain.
    void KeepAlive() override;
    std::chrono::milliseconds KeepAliveInterval() const override { return m_keepAliveInterval; }

    // Often enough that desktops never see the program as not responding.
    static constexpr std::chrono::milliseconds kKeepAliveInterval{50};

    CJobProgressWindow* Window() const { return m_window.get(); }

  private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<CJobProgressWindow> m_window;
    std::chrono::milliseconds m_keepAliveInterval;
};

// Serves every pending event until none is left (repaints, clicks, key presses).
void DrainEvents();

}  // namespace zelto::gui
