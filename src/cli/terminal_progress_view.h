// The progress window of zelto-cli: one line on stderr with the status text, a bar and the
// percent label, redrawn in place. Draining messages means looking for a Ctrl-C, which acts as
// the Cancel button.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "cli/status_line.h"
#include "progress/progress_view.h"

namespace zelto::cli {

class TerminalProgressView : public ProgressView {
  public:
    explicit TerminalProgressView(StatusLine& line) : m_line(line) {}
    ~TerminalProgressView() override;

    bool Create(const std::string& caption, std::function<void()> onCancel) override;
    void Destroy() override;

    void SetStatusText(const std::string& text) override;
    void SetBarRange(std::int32_t lower, std::int32_t upper) override;
    void SetBarPos(std::int32_t position) override;
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override;

    std::string PercentText() const override { return m_percent; }
    void SetPercentText(const std::string& text) override;

    void PumpMessages() override;
    bool CancelWaiting() const override;

  private:
    // `force`: the label changed, which is always worth showing; otherwise at most a few
    // redraws a second, so tiny pieces do not drown the terminal in output.
    void Redraw(bool force);

    StatusLine& m_line;
    std::function<void()> m_onCancel;
    bool m_shown = false;
    std::string m_caption;
    std::string m_status;
    std::string m_percent;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int32_t m_pos = 0;
    std::int32_t m_thousandths = 0;  // past m_pos, within a step
    std::chrono::steady_clock::time_point m_lastDraw;
};

// The line itself, cut to `columns`: status text, then "[####----] 45%". The bar stands
// `thousandths`/1000 of a unit past `position`.
std::string ProgressLineText(const std::string& status, std::int32_t lower, std::int32_t upper,
                             std::int32_t position, std::int32_t thousandths,
                             const std::string& percent, int columns);

}  // namespace zelto::cli
