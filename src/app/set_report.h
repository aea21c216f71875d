// What a verify or a repair found, as both programs show it: a line per piece and the lines
// that sum the set up, in the program's language.
#pragma once

#include <string>
#include <vector>

#include "restore/set_check.h"

namespace zelto {

struct PieceReport {
    std::string name;  // as a message may show it
    PieceState state;
};

struct SetReport {
    std::vector<PieceReport> pieces;   // verify: every piece of the set, in order
    std::vector<std::string> lines;    // what the job found, in order, one line each
    std::vector<std::string> rebuilt;  // repair: the pieces it put in place
    // The set is whole now: every piece there and, where anything vouches for them, matching.
    // False too when the job refused the set before reading it (its boxes said why).
    bool whole = false;
    // verify: the recovery files beside the set can rebuild what is bad, so a repair would.
    bool repairable = false;
    // The user stopped the job (its box said so): a repair changed nothing, unless its pieces
    // were already in place (`rebuilt`) when the check after it was stopped.
    bool stopped = false;

    int ExitStatus() const { return whole ? 0 : 1; }
};

std::string PieceLine(const std::string& name, PieceState state);
// `recoveryChecks`: without a checksum file, the recovery files' word on the contents follows.
std::string SummaryLine(const SetCheckSummary& summary, bool recoveryChecks = false);

}  // namespace zelto
