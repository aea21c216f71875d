// The one line at the bottom of the terminal that the progress bar is drawn on. Messages clear
// it first, so a box's text never lands in the middle of a bar.
#pragma once

#include <string>

namespace zelto::cli {

class StatusLine {
  public:
    // Draws only when `enabled` (stderr is a terminal and no --quiet).
    explicit StatusLine(bool enabled) : m_enabled(enabled) {}

    bool Enabled() const { return m_enabled; }
    // Columns of the terminal on stderr; 80 when it does not say.
    int Width() const;
    // Replaces the line with `text` (already cut to the width), without a line end.
    void Draw(const std::string& text);
    // Wipes the line, so that what is printed next starts at the left on a clean line.
    void Clear();

  private:
    bool m_enabled;
    bool m_drawn = false;
};

// Display columns of UTF-8 text: wide (CJK, full-width) characters take two.
int DisplayWidth(const std::string& text);
// The end of `text` that fits in `columns`, led by "…" when something was cut off (the end of
// a status line names the piece, the part worth keeping).
std::string FitFromEnd(const std::string& text, int columns);

}  // namespace zelto::cli
