// Checking the input files of a recovery set slice by slice, and rebuilding the missing and
// damaged ones from the good slices and the recovery slices. Every rebuilt file is made under a
// temporary name beside its final one, checked against the set's MD5 and the caller's own check,
// and only when all of them check out are they renamed into place: good files are never
// written, and nothing changes on a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "recovery/par2_reader.h"

namespace zelto::recovery {

enum class InputState {
    Whole,       // every byte as the set describes it
    Damaged,     // there, but some slice or its length is not
    Missing,     // no file of that name
    NotRegular,  // something of that name that is no regular file: never replaced
    // Not as the set describes it, but only where no recovery data bears on it: every slice
    // it is described with is there and only its length differs, while it has no slice (a
    // description of 0 bytes) or the set holds no recovery slice. Nothing but a description's
    // word says the file is wrong, so it is never replaced: a hand-made NAME.par2 of critical
    // packets emptied or cut a good piece so.
    Uncovered,
};

struct InputScan {
    std::string name;
    InputState state = InputState::Missing;
    std::vector<bool> goodSlices;
    std::uint64_t badSlices = 0;
};

struct RepairScan {
    std::vector<InputScan> files;  // in the set's order
    std::uint64_t missingSlices = 0;
    std::uint64_t usableRecovery = 0;

    bool Whole() const;
    bool Repairable() const;
    // How many more recovery slices a repair would need (0 when it can be made).
    std::uint64_t Shortfall() const;
    // A file the repair cannot rebuild in place (not a plain name, no regular file, or one
    // that only the description says is wrong).
    bool Blocked() const;
    bool Uncovered() const;
};

// Whether `name` is one plain file name a repair may create in the set's folder.
bool IsPlainFileName(const std::string& name);

// Reads every input file of `set` in `folder` (ending in '/'). `knownWhole(entry, path, read)`,
// when given, may vouch by other means (the set's checksum file) for a file of the length the set
// describes: its slices are then taken as good without reading them for their MD5s. A repair
// still checks every rebuilt file against its MD5, so a word that was wrong fails it, with
// nothing changed. It tells `read` of the bytes it reads as it goes, and gives up (false) when
// `read` says so: the check is being stopped.
using KnownWhole = std::function<bool(const InputFileEntry& entry, const std::string& path,
                                      const std::function<bool(std::uint64_t bytes)>& read)>;

// How far a check or a repair got: `done` of `total` units of work (bytes read or written). Called
// on the calling thread at least every few MiB and every 50 ms while threads work, so a window
// can repaint and take a Stop. It stops the work by throwing: the exception leaves the call once
// every thread has ended, with the repair's temporary files removed and nothing changed.
using RepairProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

RepairScan ScanInputs(const RecoverySet& set, const std::string& folder,
                      const KnownWhole& knownWhole = {}, const RepairProgress& progress = {});

struct RepairOutcome {
    bool repaired = false;
    Failure failure;                   // why not, when not
    std::vector<std::string> rebuilt;  // names put in place
};

// Rebuilds what `scan` found missing or damaged. `check(name, temporaryPath, read)` is asked
// about every rebuilt file before anything is renamed (the checksum file's word on it), from
// several threads at once; false from it stops the repair with nothing changed. It tells `read`
// of the bytes it reads as it goes, and gives up when `read` says so (false): the repair is
// being stopped. Throws CFileException for
// read and write errors, with every temporary file removed. Only the files `mayWrite` names (all,
// when it is empty) are rebuilt: another file of the set that is missing or damaged is solved for,
// as the code needs, but never written, so recovery files that describe a file beside the pieces (a
// restore list, a stranger's file in a shared folder) cannot replace it. `progress` hears of the
// rebuilding; `checking`, when given, of the check of the rebuilt files, which is otherwise
// counted in `progress`.
inline constexpr std::uint64_t kRepairMemoryBudget = 256ull << 20;

using RebuiltCheck = std::function<bool(const std::string& name, const std::string& temporaryPath,
                                        const std::function<bool(std::uint64_t bytes)>& read)>;

RepairOutcome RepairInputs(const RecoverySet& set, const RepairScan& scan,
                           const std::string& folder, const RebuiltCheck& check,
                           std::uint64_t memoryBudget = kRepairMemoryBudget,
                           const std::function<bool(const std::string& name)>& mayWrite = {},
                           const RepairProgress& progress = {},
                           const RepairProgress& checking = {});
// The same with a check that reads nothing worth telling of.
RepairOutcome RepairInputs(
    const RecoverySet& set, const RepairScan& scan, const std::string& folder,
    const std::function<bool(const std::string& name, const std::string& temporaryPath)>& check,
    std::uint64_t memoryBudget = kRepairMemoryBudget,
    const std::function<bool(const std::string& name)>& mayWrite = {},
    const RepairProgress& progress = {}, const RepairProgress& checking = {});

}  // namespace zelto::recovery
