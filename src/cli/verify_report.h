// What `zelto-cli verify` prints on stdout: a line per piece and one closing line.
#pragma once

#include <string>

#include "restore/set_check.h"

namespace zelto::cli {

std::string PieceLine(const std::string& name, PieceState state);
// `recoveryChecks`: without a checksum file, the recovery files' word on the contents follows.
std::string SummaryLine(const SetCheckSummary& summary, bool recoveryChecks = false);

}  // namespace zelto::cli
