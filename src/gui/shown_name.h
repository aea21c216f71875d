// Names and lines from outside (another tool's pieces, a folder's name), shown in a window
// that lists them: a line end would split a row, and a character that turns the direction of
// the text (U+202E) would show the rest of the line reversed, one name disguised as another.
#pragma once

#include <QString>
#include <string>

namespace zelto::gui {

// The UTF-8 text with its control characters (C0, DEL, C1) as \xNN and the direction
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \uNNNN.
QString ShownName(const std::string& text);

}  // namespace zelto::gui
