// A path or name written into a command the user may copy into a POSIX shell.
#pragma once

#include <string>

namespace zelto {

// `word` as one word for the shell: as it is when it holds nothing the shell acts on, else in
// single quotes; a leading '-' gets "./" so the word is no option.
std::string ShellWord(std::string word);

}  // namespace zelto
