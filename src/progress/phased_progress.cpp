#include "progress/phased_progress.h"

#include <algorithm>

namespace zelto {

namespace {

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

std::unique_ptr<UiHost> LendView(UiHost& host, ProgressView& view) {
    return std::make_unique<LendingHost>(host, view);
}

CPhasedProgress::CPhasedProgress(UiHost& host, std::string stopQuestion)
    : m_host(host), m_stopQuestion(std::move(stopQuestion)), m_progress(host) {}

CPhasedProgress::Progress CPhasedProgress::Phase(JobPhase phase, std::string label) {
    return [this, index = m_phases++, phase, label = std::move(label)](
               std::uint64_t done, std::uint64_t total) { Tell(index, phase, label, done, total); };
}

void CPhasedProgress::Tell(int phase, JobPhase kind, const std::string& label, std::uint64_t done,
                           std::uint64_t total) {
    if (!m_made) {
        m_made = true;
        m_progress.Create();
    }
    if (phase != m_phase) {
        m_phase = phase;
        m_within = 0;
        m_lastPoll.reset();
        m_progress.SetPhase(kind);
        // One step for the whole phase: the keep-alive moves the bar within it.
        m_progress.SetRange(0, 1);
        m_progress.SetStep(1);
        m_progress.SetPos(0);
        m_progress.SetStatusText(label);
    }
    const std::int64_t before = m_within;
    if (total != 0) {
        const double share =
            static_cast<double>(std::min(done, total)) / static_cast<double>(total);
        m_within = std::max(m_within, static_cast<std::int64_t>(share * kWithinUnits));
    }
    if (m_within == kWithinUnits && before != kWithinUnits) {
        // The phase's end is drawn whenever it comes: the keep-alive draws at most every 50 ms,
        // and a job's last phase left its bar short of the end.
        m_progress.SetPos(1);
    } else {
        m_progress.KeepAlive(m_within, kWithinUnits);
    }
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

void CPhasedProgress::Close() {
    m_progress.DestroyWindow();
    m_made = false;
}

}  // namespace zelto
