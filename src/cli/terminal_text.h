// Text on its way to the terminal. Names and paths come from outside (a restore list, the
// command line, the file system) and may hold bytes a terminal acts on: escape sequences that
// retitle the window, move the cursor or recolour the text. None reaches the terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace zelto::cli {

// The text with every control character (C0 but a line end when `keepLineEnds`, DEL, and the
// C1 range U+0080-U+009F) and every byte that is not part of valid UTF-8 shown as \xNN.
std::string TerminalSafe(std::string_view text, bool keepLineEnds = true);

// A file name in a message as coreutils quotes it: in single quotes, a quote in it as '\'',
// and control characters and bytes that are not UTF-8 as $'\n' or $'\377' between quotes, so
// that the name can be pasted back into a shell.
std::string QuotedName(std::string_view name);

// Writes the text, made safe, to stderr at once. A closed or broken stderr loses the message
// and nothing else: the run goes on.
void PrintErr(std::string_view text);

}  // namespace zelto::cli
