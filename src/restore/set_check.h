// A set checked without writing anything: is every piece the restore list names there, and,
// when the checksum file is beside the pieces, is each one what the split wrote?
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui_host.h"

namespace zelto {

enum class PieceState {
    Sound,      // there, and its hash is the checksum file's
    Damaged,    // there, but its hash is another
    Missing,    // not there, or not a regular file (also a name that is not a bare file name)
    Unchecked,  // there; no checksum names it
};

struct SetCheckSummary {
    std::int64_t sound = 0, damaged = 0, missing = 0, unchecked = 0;
    bool haveSums = false;  // a checksum file was beside the pieces
    std::string sumPath;    // where it was looked for

    // Every piece there and, when a checksum file is beside them, every piece named and matching.
    bool Whole() const { return damaged == 0 && missing == 0 && (!haveSums || unchecked == 0); }
};

// Checks the set of the list at `listPath` in the folder of `destPath` (its directory part, as
// for a restore). `onPiece` hears of every listed piece in order, with its name as a message
// may show it. nullopt after the restore's own boxes when the list (or a checksum file that is
// there) cannot be read.
std::optional<SetCheckSummary> CheckSet(
    UiHost& host, const std::string& listPath, const std::string& destPath,
    const std::function<void(const std::string& name, PieceState state)>& onPiece);

}  // namespace zelto
