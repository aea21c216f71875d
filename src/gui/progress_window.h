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

class QFontMetrics;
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
    // The next phase of a job takes the window over with its own cancel command.
    void SetOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }

  protected:
    void OnOK() override {}  // the window never closes itself
    void OnCancel() override;

  private:
    std::function<void()> m_onCancel;
};

// One progress window for a whole job: while a job runs, the view of a phase that ends hands
// its window here instead of closing it, and the next phase's view takes it over, so the window
// stays on the screen from the first phase to the last (no black frame between them) and the
// main dialog stays disabled throughout. Outside a job, views make and close their own.
struct ProgressWindowKeeper {
    bool jobRunning = false;
    std::unique_ptr<CJobProgressWindow> window;  // between two phases of the job
};

class QtProgressView : public ProgressView {
  public:
    // `owner` is the window the progress window opens centred over; it may be null.
    // `onCancelAnswered` hears what became of each Cancel the job was handed.
    explicit QtProgressView(QWidget* owner,
                            std::chrono::milliseconds keepAliveInterval = kKeepAliveInterval,
                            std::function<void(bool stopped)> onCancelAnswered = {},
                            ProgressWindowKeeper* keeper = nullptr)
        : m_owner(owner),
          m_keepAliveInterval(keepAliveInterval),
          m_onCancelAnswered(std::move(onCancelAnswered)),
          m_keeper(keeper) {}
    ~QtProgressView() override;

    bool Create(const std::string& caption, std::function<void()> onCancel) override;
    void Destroy() override;
    void SetStatusText(const std::string& text) override;
    // Each name cut in its middle where the whole line would not fit.
    void SetStatusNames(const std::string& pattern, const std::string& first,
                        const std::string& second) override;
    void SetBarRange(std::int32_t lower, std::int32_t upper) override;
    void SetBarPos(std::int32_t position) override;
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override;
    std::string PercentText() const override;
    void SetPercentText(const std::string& text) override;
    void PumpMessages() override;
    // Every pending event, input included: a Cancel is remembered for the next poll.
    void KeepAlive() override;
    std::chrono::milliseconds KeepAliveInterval() const override { return m_keepAliveInterval; }
    void CancelAnswered(bool stopped) override;

    // The bar's own scale: the job's range, whatever its size, is drawn on 0 to kBarScale.
    static constexpr int kBarScale = 100000;

    // Often enough that desktops never see the program as not responding.
    static constexpr std::chrono::milliseconds kKeepAliveInterval{50};

    CJobProgressWindow* Window() const { return m_window.get(); }

  private:
    void ShowBar();

    QPointer<QWidget> m_owner;
    std::unique_ptr<CJobProgressWindow> m_window;
    std::chrono::milliseconds m_keepAliveInterval;
    std::function<void(bool stopped)> m_onCancelAnswered;
    ProgressWindowKeeper* m_keeper;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int64_t m_thousandths = 0;  // the bar's position, in thousandths of a unit
};

// Serves every pending event until none is left (repaints, clicks, key presses).
void DrainEvents();

// `pattern` with `first` for %1 and `second` for %2, in at most `width` pixels of `metrics`: as
// it is when it fits, else with the names cut in their middles ("…"); a name that fits in half
// the room is kept whole.
QString ElideNames(const QFontMetrics& metrics, int width, const std::string& pattern,
                   const QString& first, const QString& second);

}  // namespace zelto::gui
