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
    Sound,       // there, and its hash is the checksum file's
    Damaged,     // there, but its hash is another
    Missing,     // not there, or not a regular file (a symbolic link, a folder; also a name that
                 // is not a bare file name)
    Unchecked,   // there; no checksum names it
    Unreadable,  // there, but it cannot be read, or gives more or fewer bytes than its size
};

struct SetCheckSummary {
    std::int64_t sound = 0, damaged = 0, missing = 0, unchecked = 0, unreadable = 0;
    bool haveSums = false;      // a checksum file was beside the pieces
    bool wholeDamaged = false;  // every piece sound, but together not the whole file it names
    bool wholeSound = false;    // a join's check file gave the whole file's digest, and it matched
    std::string sumPath;        // where it was looked for
    // A set joined from its first piece that no check file proves: its last piece found, which
    // need not be the set's last.
    std::string endUnproven;

    // What a restore would put in place: every piece there and readable and, when a checksum
    // file is beside them, every piece named and matching, and the whole too.
    bool Whole() const {
        return damaged == 0 && missing == 0 && unreadable == 0 && !wholeDamaged &&
               (!haveSums || unchecked == 0 || wholeSound);
    }
};

// Checks the set of the list at `listPath` in the folder of `destPath` (its directory part, as
// for a restore), reading every piece as the restore does: it fails wherever the restore would
// refuse. `onPiece` hears of every listed piece in order, with its name as a message may show
// it. nullopt after the restore's own boxes, in the restore's order, when the restore would
// refuse the set before reading a piece (the list, its output name, a checksum file that is there
// but cannot be read or does not name the whole file). A whole file that does not match, its
// pieces each sound, is `wholeDamaged`: said in the report's summary, not in a box. `progress`
// hears how far the reading got, in pieces (a unit of 1024 each), within every chunk of a piece; a
// throw from it ends the check.
using CheckProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

std::optional<SetCheckSummary> CheckSet(
    UiHost& host, const std::string& listPath, const std::string& destPath,
    const std::function<void(const std::string& name, PieceState state)>& onPiece,
    const CheckProgress& progress = {});

// The pieces read so far of `count`, as a CheckProgress tells them: `heard` whole, and `done`
// bytes of the next one's `size`.
struct PieceCount {
    std::uint64_t count = 0;
    std::uint64_t heard = 0;

    void Tell(const CheckProgress& progress, std::int64_t done = 0, std::int64_t size = 0) const;
};

}  // namespace zelto
