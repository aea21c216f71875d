// A UiHost for tests: answers Yes/No boxes from a queue, records every box in order, records
// what the progress window showed, and can press Cancel at a chosen point.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_host.h"
#include "progress/progress_view.h"

namespace zelto::testing {

class FakeOwner : public OwnerWindow {
  public:
    bool IsEnabled() const override { return enabled; }
    void Enable(bool enable) override {
        enabled = enable;
        log.push_back(enable ? "enable" : "disable");
    }
    bool enabled = true;
    std::vector<std::string> log;
};

class ScriptedHost : public UiHost {
  public:
    struct Box {
        std::string text;
        Buttons buttons;
        Answer answer;
    };

    Answer MessageBox(const std::string& text, Buttons buttons) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override { ++waitRestores; }
    void EndWaitCursor() override;
    OwnerWindow* MainWindow() override { return withOwner ? &owner : nullptr; }
    std::unique_ptr<ProgressView> CreateProgressView() override;

    // Answers for the coming Yes/No boxes, in order. When the queue is empty Yes is given.
    void Answers(std::initializer_list<Answer> answers) { queue.insert(queue.end(), answers); }
    // Presses Cancel at the first drain after the k-th status line (k from 1): a press while
    // the k-th piece is copied.
    void PressCancelDuringPiece(int k) { cancelPieces.push_back(k); }
    // Presses Cancel now (from a drain or keep-alive hook): false when no window is up.
    bool PressCancel() {
        if (!m_cancel) {
            return false;
        }
        m_cancel();
        return true;
    }

    std::vector<std::string> BoxTexts() const;
    // The bar's positions in thousandths of its unit ("pos p+t"), in the order it was told them.
    std::vector<std::int64_t> BarPositions() const;
    // The percent labels the window wrote, in order.
    std::vector<std::string> PercentTexts() const;

    std::deque<Answer> queue;
    std::vector<Box> boxes;
    std::vector<std::string> progressLog;  // "create <caption>", "status <text>", "range a b",
                                           // "pos p", "pos p+thousandths", "percent t",
                                           // "cancel stopped", "cancel went on", "destroy"
    std::vector<std::string> statusTexts;
    std::vector<int> cancelPieces;
    int drains = 0;
    int waitBegins = 0, waitRestores = 0, waitEnds = 0;
    bool waitCursorOn = false;
    bool withOwner = true;
    bool failCreate = false;
    int viewsAlive = 0;
    FakeOwner owner;
    // Called at every drain, after any scheduled Cancel press.
    std::function<void()> onDrain;
    // Keep-alive calls between the chunks of a piece (no Cancel press is ever made there).
    int keepAlives = 0;
    std::function<void()> onKeepAlive;

  private:
    friend class RecordingView;
    std::function<void()> m_cancel;
    int m_pressedFor = 0;
};

}  // namespace zelto::testing
