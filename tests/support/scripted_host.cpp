/*
 * Records everything a progress window is told in the host's log and counters, so a test can still
 * read it once the view is gone; the host must outlive its views. Creating a view lends the host
 * its cancel callback, draining messages fires it at the scheduled pieces, and destroying the view
 * takes it back. Bar positions and percent labels are parsed back out of the log text, so the
 * prefixes written and read must stay the same.
 */
#include "scripted_host.h"

#include <algorithm>

namespace zelto::testing {

class RecordingView : public ProgressView {
  public:
    explicit RecordingView(ScriptedHost& host) : m_host(host) {}
    ~RecordingView() override {
        // A view dropped without Destroy is still subtracted here; after Destroy the flag is
        // false, so it is not subtracted twice.
        if (m_alive) {
            --m_host.viewsAlive;
        }
    }

    bool Create(const std::string& caption, std::function<void()> onCancel) override {
        // A refused window leaves no log entry, no callback and an unchanged count.
        if (m_host.failCreate) {
            return false;
        }
        m_host.progressLog.push_back("create " + caption);
        m_host.m_cancel = std::move(onCancel);
        m_alive = true;
        ++m_host.viewsAlive;
        return true;
    }
    void Destroy() override {
        m_host.progressLog.push_back("destroy");
        // From here on PressCancel returns false and scheduled presses are skipped.
        m_host.m_cancel = nullptr;
        if (m_alive) {
            --m_host.viewsAlive;
            m_alive = false;
        }
    }
    void SetStatusText(const std::string& text) override {
        m_host.progressLog.push_back("status " + text);
        m_host.statusTexts.push_back(text);
    }
    void SetBarRange(std::int32_t lower, std::int32_t upper) override {
        m_host.progressLog.push_back("range " + std::to_string(lower) + " " +
                                     std::to_string(upper));
    }
    void SetBarPos(std::int32_t position) override {
        m_host.progressLog.push_back("pos " + std::to_string(position));
    }
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override {
        m_host.progressLog.push_back("pos " + std::to_string(position) + "+" +
                                     std::to_string(thousandths));
    }
    void CancelAnswered(bool stopped) override {
        m_host.progressLog.push_back(stopped ? "cancel stopped" : "cancel went on");
    }
    std::string PercentText() const override { return m_percent; }
    void SetPercentText(const std::string& text) override {
        m_percent = text;
        m_host.progressLog.push_back("percent " + text);
    }
    void PumpMessages() override {
        ++m_host.drains;
        // The piece number is the count of status lines so far. With cancelPieces holding 2, the
        // first drain after the second status presses Cancel, and later drains at that count do
        // not.
        int piece = static_cast<int>(m_host.statusTexts.size());
        auto& pieces = m_host.cancelPieces;
        if (m_host.m_pressedFor != piece && m_host.m_cancel &&
            std::find(pieces.begin(), pieces.end(), piece) != pieces.end()) {
            // Marked before the call, so a callback that drains again does not press a second
            // time.
            m_host.m_pressedFor = piece;
            m_host.m_cancel();
        }
        if (m_host.onDrain) {
            m_host.onDrain();
        }
    }
    void KeepAlive() override {
        ++m_host.keepAlives;
        if (m_host.onKeepAlive) {
            m_host.onKeepAlive();
        }
    }
    // Every call is counted: the tests look at where the jobs serve the window, not how often.
    std::chrono::milliseconds KeepAliveInterval() const override {
        return std::chrono::milliseconds(0);
    }

  private:
    ScriptedHost& m_host;
    std::string m_percent = " 0 %";
    bool m_alive = false;
};

Answer ScriptedHost::MessageBox(const std::string& text, Buttons buttons) {
    Answer answer = Answer::Ok;
    // Only Yes/No boxes use up a queued answer; an Ok box leaves the queue as it is.
    if (buttons == Buttons::YesNo) {
        answer = Answer::Yes;
        if (!queue.empty()) {
            answer = queue.front();
            queue.pop_front();
        }
    }
    boxes.push_back({text, buttons, answer});
    return answer;
}

void ScriptedHost::BeginWaitCursor() {
    ++waitBegins;
    waitCursorOn = true;
}

void ScriptedHost::EndWaitCursor() {
    ++waitEnds;
    waitCursorOn = false;
}

std::unique_ptr<ProgressView> ScriptedHost::CreateProgressView() {
    return std::make_unique<RecordingView>(*this);
}

std::vector<std::string> ScriptedHost::BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

std::vector<std::int64_t> ScriptedHost::BarPositions() const {
    std::vector<std::int64_t> positions;
    for (const std::string& entry : progressLog) {
        if (entry.starts_with("pos ")) {
            const std::size_t plus = entry.find('+');
            // stoll stops at the plus sign, so "pos 3+250" gives 3 * 1000 + 250 = 3250, and "pos
            // 3" gives 3000.
            positions.push_back(
                std::stoll(entry.substr(4)) * 1000 +
                (plus == std::string::npos ? 0 : std::stoll(entry.substr(plus + 1))));
        }
    }
    return positions;
}

std::vector<std::string> ScriptedHost::PercentTexts() const {
    std::vector<std::string> texts;
    for (const std::string& entry : progressLog) {
        if (entry.starts_with("percent ")) {
            // 8 is the length of "percent " with its space.
            texts.push_back(entry.substr(8));
        }
    }
    return texts;
}

}  // namespace zelto::testing
