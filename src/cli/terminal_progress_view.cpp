/*
 * Turns a job's progress into one text line. The setters store their values and call Redraw, which
 * draws only between Create and Destroy, on an enabled line, and at most once per interval unless
 * forced. An update held back is not lost: it stays in the members and appears with the next draw.
 * An interrupt reaches the callback given to Create only through PumpMessages, so the job has to
 * keep calling it.
 */
#include "cli/terminal_progress_view.h"

#include <algorithm>

#include "cli/interrupt.h"
#include "cli/terminal_text.h"
#include "progress/job_progress_dlg.h"

namespace zelto::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kMaxBarCells = 30;

}  // namespace

std::string ProgressLineText(const std::string& status, std::int32_t lower, std::int32_t upper,
                             std::int32_t position, std::int32_t thousandths,
                             const std::string& percent, int columns) {
    // Leave the last column free: writing into it makes some terminals wrap the line.
    const int room = std::max(columns - 1, 0);
    // At least four columns, so the bar does not shift as the label grows from "5%" to "100%".
    const int percentWidth = std::max(DisplayWidth(percent), 4);
    const int cells = std::clamp(room / 3, 0, kMaxBarCells);
    std::int64_t span = std::int64_t{upper} - lower;
    // Counted in 64 bits, since a 32-bit range times 1000 can overflow. With range 0 to 100,
    // position 45, thousandths 500 and 26 cells, 45500 * 26 / 100000 fills 11 cells. An empty or
    // reversed range fills none.
    std::int64_t done =
        span > 0 ? ((std::int64_t{position} - lower) * 1000 + thousandths) * cells / (span * 1000)
                 : 0;
    done = std::clamp<std::int64_t>(done, 0, cells);

    std::string bar = "[";
    bar.append(static_cast<std::size_t>(done), '#');
    bar.append(static_cast<std::size_t>(cells - done), '-');
    bar += "] ";
    std::string label(static_cast<std::size_t>(percentWidth - DisplayWidth(percent)), ' ');
    label += percent;
    // The final 1 is the space between status and bar. With 80 columns, room is 79, the bar takes
    // 26 + 3 and the label 4, which leaves 45 for the status.
    const int statusRoom = room - DisplayWidth(bar) - percentWidth - 1;
    std::string text = statusRoom > 0 ? FitFromEnd(status, statusRoom) : std::string();
    if (!text.empty()) {
        // Pads a short status to its full room, so the bar keeps its column.
        text.append(static_cast<std::size_t>(statusRoom - DisplayWidth(text)) + 1, ' ');
    }
    return text + bar + label;
}

TerminalProgressView::~TerminalProgressView() {
    Destroy();
}

bool TerminalProgressView::Create(const std::string& caption, std::function<void()> onCancel) {
    m_caption = caption;
    m_onCancel = std::move(onCancel);
    m_percent = kInitialPercentText;
    m_shown = true;
    Redraw(true);
    return true;
}

void TerminalProgressView::Destroy() {
    // Lets the destructor call Destroy again after an explicit one without wiping the line a
    // second time.
    if (m_shown) {
        m_line.Clear();
        m_shown = false;
    }
}

void TerminalProgressView::SetStatusText(const std::string& text) {
    m_status = TerminalSafe(text, /*keepLineEnds=*/false);
    Redraw(false);
}

void TerminalProgressView::SetBarRange(std::int32_t lower, std::int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    Redraw(false);
}

void TerminalProgressView::SetBarPos(std::int32_t position) {
    SetBarPosWithin(position, 0);
}

void TerminalProgressView::SetBarPosWithin(std::int32_t position, std::int32_t thousandths) {
    m_pos = position;
    m_thousandths = thousandths;
    Redraw(false);
}

void TerminalProgressView::SetPercentText(const std::string& text) {
    m_percent = text;
    Redraw(true);
}

void TerminalProgressView::PumpMessages() {
    if (TakeInterrupt() && m_onCancel) {
        m_onCancel();
    }
}

bool TerminalProgressView::CancelWaiting() const {
    return m_onCancel && InterruptWaiting();
}

void TerminalProgressView::Redraw(bool force) {
    if (!m_shown || !m_line.Enabled()) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastDraw < kRedrawInterval) {
        return;
    }
    m_lastDraw = now;
    const std::string& status = m_status.empty() ? m_caption : m_status;
    m_line.Draw(ProgressLineText(status, m_lower, m_upper, m_pos, m_thousandths, m_percent,
                                 m_line.Width()));
}

}  // namespace zelto::cli
