/*
 * Turns a job's steps into a bar position, a label and a Cancel flag, and passes them to a view
 * obtained from the host. The stepping calls pump messages first, which lets a Cancel arrive, then
 * settle an earlier Cancel, move the bar and write the label. KeepAlive and ShowStreamed serve the
 * view between steps, sharing one timestamp with the pump as their throttle. A Cancel goes from
 * requested to taken in PollCancel, and the next step or the end of the window tells the view how
 * it was answered.
 */
#include "progress/job_progress_dlg.h"

#include "text/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

namespace zelto {

CJobProgressDlg::CJobProgressDlg(UiHost& host, unsigned captionId)
    : m_host(host), m_captionId(captionId == 0 ? kProgressCaptionId : captionId) {}

// A job that leaves by an exception gets its owner window enabled again here. Without a view there
// is nothing to undo, as a failed Create has already done it.
CJobProgressDlg::~CJobProgressDlg() {
    if (m_view) {
        DestroyWindow();
    }
}

bool CJobProgressDlg::Create(OwnerWindow* owner) {
    m_owner = owner ? owner : m_host.MainWindow();
    // An owner that was already disabled is left alone and not noted, so that closing this window
    // does not enable what something else disabled.
    if (m_owner && m_owner->IsEnabled()) {
        m_owner->Enable(false);
        m_ownerDisabled = true;
    }
    // Only string 110 exists; any other caption id gives an empty title.
    std::string caption = m_captionId == kProgressCaptionId ? Tr(kProgressCaption) : "";
    std::unique_ptr<ProgressView> view = m_host.CreateProgressView();
    // The callback may run inside Create, before m_view is set: CJobPhases hands over a pending
    // Stop there. OnCancel must therefore not need the view.
    if (!view || !view->Create(caption, [this] { OnCancel(); })) {
        ReEnableOwner();
        return false;
    }
    m_view = std::move(view);
    m_lastServed = std::chrono::steady_clock::now();
    m_barPos = m_lower;
    m_view->SetBarRange(m_lower, m_upper);
    m_view->SetBarPos(m_barPos);
    return true;
}

void CJobProgressDlg::ReEnableOwner() {
    if (m_ownerDisabled && m_owner) {
        m_owner->Enable(true);
    }
    m_ownerDisabled = false;
}

bool CJobProgressDlg::DestroyWindow() {
    ReEnableOwner();
    if (!m_view) {
        return false;
    }
    // Still set when no step followed the poll that took the Cancel, so the job is ending because
    // of it. Both reports go through m_view and must come before it is destroyed.
    if (std::exchange(m_cancelTaken, false)) {
        m_view->CancelAnswered(true);
    }
    // Raised but never polled: CJobPhases keeps it for the window of the next phase.
    if (std::exchange(m_cancelRequested, false)) {
        m_view->CancelNotTaken();
    }
    m_view->Destroy();
    m_view.reset();
    return true;
}

void CJobProgressDlg::SetPhase(JobPhase phase) {
    if (m_view) {
        m_view->EnterPhase(phase);
    }
}

void CJobProgressDlg::SetStatusText(const std::string& text) {
    if (m_view) {
        m_view->SetStatusText(text);
    }
}

void CJobProgressDlg::TakeStepOn() {
    if (std::exchange(m_cancelTaken, false) && m_view) {
        m_view->CancelAnswered(false);
    }
}

void CJobProgressDlg::SetStatusText(const std::string& pattern, const std::string& first,
                                    const std::string& second) {
    if (m_view) {
        m_view->SetStatusNames(pattern, first, second);
    }
}

// The bar's position is not adjusted to the new range, so a caller changing it midway follows with
// SetPos, as CPhasedProgress does.
void CJobProgressDlg::SetRange(std::int32_t lower, std::int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    if (m_view) {
        m_view->SetBarRange(lower, upper);
    }
}

std::int32_t CJobProgressDlg::SetStep(std::int32_t step) {
    std::int32_t previous = m_step;
    m_step = step;
    return previous;
}

void CJobProgressDlg::MoveBar(std::int64_t position, bool wrap) {
    // Like the bar control: positions stay inside the range, and a step past the upper bound
    // starts again from the lower one.
    std::int64_t lower = std::min(m_lower, m_upper);
    std::int64_t upper = std::max(m_lower, m_upper);
    // The upper bound itself does not wrap. In 0 to 100, a step of 10 from 95 gives 105 and lands
    // on 5. An empty range is kept out because the remainder would divide by zero.
    if (wrap && position > upper && upper > lower) {
        position = lower + (position - lower) % (upper - lower);
    }
    m_barPos = static_cast<std::int32_t>(std::clamp(position, lower, upper));
    if (m_view) {
        m_view->SetBarPos(m_barPos);
    }
}

std::int32_t CJobProgressDlg::SetPos(std::int32_t position) {
    PumpMessages();
    TakeStepOn();
    std::int32_t previous = m_barPos;
    MoveBar(position, false);
    UpdatePercent(position);
    return previous;
}

std::int32_t CJobProgressDlg::OffsetPos(std::int32_t delta) {
    PumpMessages();
    // Clears the taken mark only, so a Cancel that came in during the pump just before stays for
    // the next poll.
    TakeStepOn();
    std::int32_t previous = m_barPos;
    MoveBar(std::int64_t{previous} + delta, false);
    UpdatePercent(static_cast<std::int32_t>(std::int64_t{previous} + delta));
    return previous;
}

std::int32_t CJobProgressDlg::StepIt() {
    PumpMessages();
    TakeStepOn();
    std::int32_t previous = m_barPos;
    MoveBar(std::int64_t{previous} + m_step, true);
    UpdatePercent(static_cast<std::int32_t>(std::int64_t{previous} + m_step));
    return previous;
}

// A caller that goes on after a true result must step before polling again: a poll that finds
// nothing drops the taken mark without telling the view.
bool CJobProgressDlg::PollCancel() {
    PumpMessages();
    bool requested = m_cancelRequested;
    m_cancelRequested = false;
    m_cancelTaken = requested;
    return requested;
}

void CJobProgressDlg::PumpMessages() {
    if (m_view) {
        m_view->PumpMessages();
        m_lastServed = std::chrono::steady_clock::now();
    }
}

void CJobProgressDlg::KeepAlive(std::int64_t done, std::int64_t size) {
    if (!m_view) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastServed < m_view->KeepAliveInterval()) {
        return;
    }
    m_lastServed = now;
    if (size > 0 && done > 0) {
        // The part of this step that is done, never past the upper bound.
        const std::int64_t upper = std::max(m_lower, m_upper);
        // With a step of 10, 512 of 1024 bytes give 500 * 10 = 5000 thousandths, five units above
        // m_barPos. That member stays unchanged, so the next step still counts from the whole
        // position.
        std::int64_t part = std::min(done, size) * 1000 / size * m_step;
        part = std::clamp<std::int64_t>(part, 0, (upper - m_barPos) * 1000);
        m_view->SetBarPosWithin(m_barPos, static_cast<std::int32_t>(std::min<std::int64_t>(
                                              part, std::numeric_limits<std::int32_t>::max())));
        ShowPercent((std::int64_t{m_barPos} - m_lower) * 1000 + part);
    }
    m_view->KeepAlive();
}

namespace {

// 1536 bytes as "1.5 KiB", in the units of the suffixes -b reads.
std::string ByteCount(double bytes) {
    static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    // Plain bytes have no fraction to show. Past the last unit the number just grows, as in
    // "2048.0 TiB".
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

}  // namespace

void CJobProgressDlg::ShowStreamed(std::int64_t bytes,
                                   std::chrono::steady_clock::time_point start) {
    if (!m_view) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastServed < m_view->KeepAliveInterval()) {
        return;
    }
    m_lastServed = now;
    const double seconds = std::chrono::duration<double>(now - start).count();
    std::string text = ByteCount(static_cast<double>(bytes));
    // The rate is the mean since the start: 3 MiB after 2 seconds reads "3.0 MiB (1.5 MiB/s)".
    // With no time elapsed it is left out, as it would divide by zero.
    if (seconds > 0) {
        text += " (" + ByteCount(static_cast<double>(bytes) / seconds) + "/s)";
    }
    // Sent apart from the percentage, which a phase's view would replace with the whole job's.
    m_view->SetStreamedText(text);
    m_view->KeepAlive();
}

void CJobProgressDlg::UpdatePercent(std::int32_t position) {
    ShowPercent((std::int64_t{position} - m_lower) * 1000);
}

// In a range of 0 to 4, position 1 arrives as 1000 and gives 1000 * 100 / 4000 = 25%. A step that
// wraps the bar from 95 to 5 arrives as 105% and reads 5%.
void CJobProgressDlg::ShowPercent(std::int64_t thousandthsAboveLower) {
    if (!m_view) {
        return;
    }
    std::int64_t divisor = (std::int64_t{m_upper} - m_lower) * 1000;
    // An empty range has no fraction to show; the label then reads 0%.
    std::int64_t percent = divisor == 0 ? 0 : thousandthsAboveLower * 100 / divisor;
    if (percent != 100) {
        percent %= 100;  // the label wraps with the bar, but a full bar keeps showing 100%
    }
    std::string text = std::to_string(percent) + "%";
    // Compared with the view's own text, so an unchanged percentage causes no redraw.
    if (m_view->PercentText() != text) {
        m_view->SetPercentText(text);
    }
}

}  // namespace zelto
