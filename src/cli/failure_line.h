// A job's failure on the terminal, in the form of the system's own tools:
//   zelto-cli: cannot create '/x.0': Permission denied
// the program's name, what failed with the file quoted as coreutils quotes it, and the
// system's reason, on one line (in Japanese the same form with the Japanese texts).
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace zelto::cli {

std::string FailureLine(const Failure& failure);

// A sentence of the catalogue as the part after "zelto-cli: ": its closing full stop (or the
// colon before a name) dropped
// and, in English, its first letter in lower case.
// A message of more than one sentence keeps its stops unless `nameFollows`.
std::string MessagePart(std::string_view sentence, bool nameFollows = false);

}  // namespace zelto::cli
