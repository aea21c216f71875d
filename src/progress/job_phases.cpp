#include "progress/job_phases.h"

#include <algorithm>
#include <utility>

#include "progress/job_progress_dlg.h"

namespace zelto {

// The window of one phase: what its CJobProgressDlg draws goes to the job's one view, its bar
// mapped into the phase's share and its label replaced by the whole job's percentage.
class CJobPhases::PhaseView : public ProgressView {
  public:
    explicit PhaseView(CJobPhases& job) : m_job(job) {}
    ~PhaseView() override { Destroy(); }
    PhaseView(const PhaseView&) = delete;
    PhaseView& operator=(const PhaseView&) = delete;

    bool Create(const std::string& caption, std::function<void()> onCancel) override {
        if (!m_job.Show(caption)) {
            return false;
        }
        m_onCancel = std::move(onCancel);
        m_job.m_current = this;
        // A Stop between the last phase and this one: this phase's first poll takes it.
        if (std::exchange(m_job.m_stopPending, false) && m_onCancel) {
            m_onCancel();
        }
        return true;
    }
    void Destroy() override {
        if (Current()) {
            m_job.m_current = nullptr;
        }
    }
    void SetStatusText(const std::string& text) override {
        if (Current()) {
            m_job.m_view->SetStatusText(text);
        }
    }
    void SetStatusNames(const std::string& pattern, const std::string& first,
                        const std::string& second) override {
        if (Current()) {
            m_job.m_view->SetStatusNames(pattern, first, second);
        }
    }
    // The next position moves the bar: a range alone says nothing of how far the phase got.
    void SetBarRange(std::int32_t lower, std::int32_t upper) override {
        m_lower = lower;
        m_upper = upper;
    }
    void SetBarPos(std::int32_t position) override { SetBarPosWithin(position, 0); }
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override {
        m_position = position;
        m_thousandths = thousandths;
        Move();
    }
    std::string PercentText() const override { return m_percent; }
    void SetPercentText(const std::string& text) override {
        m_percent = text;
        if (Current()) {
            m_job.ShowPercent(true);
        }
    }
    void SetStreamedText(const std::string& text) override {
        if (Current()) {
            m_job.m_view->SetPercentText(text);
        }
    }
    void EnterPhase(JobPhase phase) override {
        if (Current()) {
            m_job.Enter(phase);
        }
        // Where the last phase of this window got is nothing of the new one's.
        m_position = m_lower;
        m_thousandths = 0;
    }
    void PumpMessages() override {
        if (Current()) {
            m_job.m_view->PumpMessages();
        }
    }
    void KeepAlive() override {
        if (Current()) {
            m_job.m_view->KeepAlive();
        }
    }
    std::chrono::milliseconds KeepAliveInterval() const override {
        return m_job.m_view ? m_job.m_view->KeepAliveInterval() : std::chrono::milliseconds(50);
    }
    void CancelAnswered(bool stopped) override {
        if (Current()) {
            m_job.m_view->CancelAnswered(stopped);
        }
    }
    bool CancelWaiting() const override {
        return m_job.m_stopPending || (Current() && m_job.m_view->CancelWaiting());
    }
    void CancelNotTaken() override { m_job.m_stopPending = true; }

    void Cancel() {
        if (m_onCancel) {
            m_onCancel();
        }
    }

  private:
    bool Current() const { return m_job.m_current == this && m_job.m_view; }

    // The phase's own position as a part of kFine: how far through the phase it is.
    void Move() {
        if (!Current()) {
            return;
        }
        const std::int64_t span = (std::int64_t{m_upper} - m_lower) * 1000;
        const std::int64_t done = (std::int64_t{m_position} - m_lower) * 1000 + m_thousandths;
        std::int64_t fraction = 0;
        if (span > 0) {
            fraction = static_cast<std::int64_t>(static_cast<double>(std::clamp(done, {}, span)) /
                                                 static_cast<double>(span) * kFine);
        }
        m_job.MoveTo(fraction);
        m_job.ShowPercent(false);
    }

    CJobPhases& m_job;
    std::function<void()> m_onCancel;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int32_t m_position = 0;
    std::int32_t m_thousandths = 0;
    std::string m_percent = kInitialPercentText;
};

CJobPhases::CJobPhases(UiHost& host) : m_host(host) {}

CJobPhases::~CJobPhases() {
    if (m_view) {
        m_view->Destroy();
    }
}

void CJobPhases::Plan(std::vector<PlannedPhase> phases) {
    for (PlannedPhase& phase : phases) {
        phase.bytes = std::max<std::int64_t>(phase.bytes, 0);
    }
    m_plan = std::move(phases);
    m_next = 0;
}

bool CJobPhases::Show(const std::string& caption) {
    if (m_view) {
        return true;
    }
    std::unique_ptr<ProgressView> view = m_host.CreateProgressView();
    if (!view || !view->Create(caption, [this] { OnCancel(); })) {
        return false;
    }
    m_view = std::move(view);
    m_view->SetBarRange(0, kBarUnits);
    m_view->SetBarPos(static_cast<std::int32_t>(m_position / 1000));
    return true;
}

void CJobPhases::OnCancel() {
    if (m_current) {
        m_current->Cancel();
    } else {
        m_stopPending = true;
    }
}

void CJobPhases::Enter(JobPhase phase) {
    m_shareStart = m_position;
    m_share = 0;
    const auto planned =
        std::find_if(m_plan.begin() + static_cast<std::ptrdiff_t>(m_next), m_plan.end(),
                     [&](const PlannedPhase& p) { return p.phase == phase; });
    if (planned == m_plan.end()) {
        return;  // not planned, or run already: it moves nothing
    }
    // What is left of the bar, shared by this phase and the ones after it by their bytes; the
    // phases before it that did not run give theirs up.
    std::int64_t bytesLeft = 0;
    for (auto p = planned; p != m_plan.end(); ++p) {
        bytesLeft += p->bytes;
    }
    const std::int64_t room = kFine - m_position;
    const auto phasesLeft = m_plan.end() - planned;
    if (phasesLeft == 1) {
        m_share = room;  // the last one ends the bar exactly
    } else if (bytesLeft > 0) {
        m_share = static_cast<std::int64_t>(static_cast<long double>(room) *
                                            static_cast<long double>(planned->bytes) /
                                            static_cast<long double>(bytesLeft));
    } else {
        m_share = room / phasesLeft;
    }
    m_share = std::clamp<std::int64_t>(m_share, 0, room);
    m_next = static_cast<std::size_t>(planned - m_plan.begin()) + 1;
}

void CJobPhases::MoveTo(std::int64_t fraction) {
    const std::int64_t position = m_shareStart + m_share * fraction / kFine;
    if (position <= m_position) {
        return;  // never back: a phase that starts its own bar again stays where the job is
    }
    m_position = std::min(position, kFine);
    m_view->SetBarPosWithin(static_cast<std::int32_t>(m_position / 1000),
                            static_cast<std::int32_t>(m_position % 1000));
}

void CJobPhases::ShowPercent(bool evenAtStart) {
    const std::string text = std::to_string(m_position * 100 / kFine) + "%";
    const std::string shown = m_view->PercentText();
    // The template's " 0 %" stays until a phase first writes its label, as in a window of its own.
    if (shown == text || (!evenAtStart && m_position == 0 && shown == kInitialPercentText)) {
        return;
    }
    m_view->SetPercentText(text);
}

Answer CJobPhases::MessageBox(const std::string& text, Buttons buttons) {
    return m_host.MessageBox(text, buttons);
}

void CJobPhases::BeginWaitCursor() {
    m_host.BeginWaitCursor();
}

void CJobPhases::RestoreWaitCursor() {
    m_host.RestoreWaitCursor();
}

void CJobPhases::EndWaitCursor() {
    m_host.EndWaitCursor();
}

OwnerWindow* CJobPhases::MainWindow() {
    return m_host.MainWindow();
}

std::unique_ptr<ProgressView> CJobPhases::CreateProgressView() {
    return std::make_unique<PhaseView>(*this);
}

void CJobPhases::ShowFailure(const Failure& failure) {
    m_host.ShowFailure(failure);
}

}  // namespace zelto
