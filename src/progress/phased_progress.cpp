#include "progress/phased_progress.h"

#include <algorithm>
#include <cmath>

namespace zelto {

namespace {

constexpr std::int32_t kBarUnits = 1000;
constexpr std::int64_t kWithinUnits = 1000000;
// Draining the window on every MiB would cost more than the reading.
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// A view the caller keeps, lent to the progress window, which owns the views it is given.
class LentView : public ProgressView {
  public:
    explicit LentView(ProgressView& view) : m_view(view) {}
    bool Create(const std::string& caption, std::function<void()> onCancel) override {
        return m_view.Create(caption, std::move(onCancel));
    }
    void Destroy() override { m_view.Destroy(); }
    void SetStatusText(const std::string& text) override { m_view.SetStatusText(text); }
    void SetStatusNames(const std::string& pattern, const std::string& first,
                        const std::string& second) override {
        m_view.SetStatusNames(pattern, first, second);
    }
    void SetBarRange(std::int32_t lower, std::int32_t upper) override {
        m_view.SetBarRange(lower, upper);
    }
    void SetBarPos(std::int32_t position) override { m_view.SetBarPos(position); }
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override {
        m_view.SetBarPosWithin(position, thousandths);
    }
    std::string PercentText() const override { return m_view.PercentText(); }
    void SetPercentText(const std::string& text) override { m_view.SetPercentText(text); }
    void PumpMessages() override { m_view.PumpMessages(); }
    void KeepAlive() override { m_view.KeepAlive(); }
    std::chrono::milliseconds KeepAliveInterval() const override {
        return m_view.KeepAliveInterval();
    }
    bool CancelWaiting() const override { return m_view.CancelWaiting(); }
    void CancelAnswered(bool stopped) override { m_view.CancelAnswered(stopped); }

  private:
    ProgressView& m_view;
};

// The host as it is, but its progress windows drawn in the lent view.
class LendingHost : public UiHost {
  public:
    LendingHost(UiHost& host, ProgressView& view) : m_host(host), m_view(view) {}
    Answer MessageBox(const std::string& text, Buttons buttons) override {
        return m_host.MessageBox(text, buttons);
    }
    void BeginWaitCursor() override { m_host.BeginWaitCursor(); }
    void RestoreWaitCursor() override { m_host.RestoreWaitCursor(); }
    void EndWaitCursor() override { m_host.EndWaitCursor(); }
    OwnerWindow* MainWindow() override { return m_host.MainWindow(); }
    std::unique_ptr<ProgressView> CreateProgressView() override {
        return std::make_unique<LentView>(m_view);
    }
    void ShowFailure(const Failure& failure) override { m_host.ShowFailure(failure); }

  private:
    UiHost& m_host;
    ProgressView& m_view;
};

}  // namespace

CPhasedProgress::CPhasedProgress(UiHost& host, std::string stopQuestion, ProgressView* view)
    : m_viewHost(view ? std::make_unique<LendingHost>(host, *view) : nullptr),
      m_host(host),
      m_stopQuestion(std::move(stopQuestion)),
      m_progress(m_viewHost ? *m_viewHost : host) {}

CPhasedProgress::~CPhasedProgress() = default;

CPhasedProgress::Progress CPhasedProgress::Phase(std::string label, double end) {
    return [this, phase = m_phases++, label = std::move(label), end](
               std::uint64_t done, std::uint64_t total) { Tell(phase, label, end, done, total); };
}

void CPhasedProgress::Tell(int phase, const std::string& label, double end, std::uint64_t done,
                           std::uint64_t total) {
    if (!m_made) {
        m_made = true;
        m_progress.SetRange(0, kBarUnits);
        m_progress.Create();
    }
    if (phase != m_phase) {
        // A new phase starts where the last one's stretch ends, whatever of it was done (a
        // missing piece leaves its bytes unread); the bar never goes back.
        m_phase = phase;
        m_start = m_end;
        m_end = std::max(
            m_start, static_cast<std::int32_t>(std::lround(std::clamp(end, 0.0, 1.0) * kBarUnits)));
        m_within = 0;
        m_lastPoll.reset();
        m_progress.SetStatusText(label);
        m_progress.SetStep(m_end - m_start);
        m_progress.SetPos(m_start);
    }
    if (total != 0) {
        const double share =
            static_cast<double>(std::min(done, total)) / static_cast<double>(total);
        m_within = std::max(m_within, static_cast<std::int64_t>(share * kWithinUnits));
    }
    m_progress.KeepAlive(m_within, kWithinUnits);
    const auto now = std::chrono::steady_clock::now();
    if (m_lastPoll && now - *m_lastPoll < kPollInterval && !m_progress.CancelWaiting()) {
        return;
    }
    m_lastPoll = now;
    if (m_progress.PollCancel()) {
        if (AskYesNo(m_host, m_stopQuestion)) {
            throw JobStopped{};
        }
        m_progress.OffsetPos(0);  // the job steps on: the window hears the answer
    }
}

void CPhasedProgress::Finish() {
    if (m_progress.HasWindow()) {
        m_progress.SetPos(kBarUnits);
    }
}

void CPhasedProgress::Close() {
    m_progress.DestroyWindow();
    m_made = false;
}

}  // namespace zelto
