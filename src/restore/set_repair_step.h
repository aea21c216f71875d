// What the recovery files beside a set can do for it, and the repair itself, for
// `zelto-cli verify`, `zelto-cli repair` and the restores of both programs. The set is a list's
// or a first piece's: its recovery files are NAME.par2 and NAME.*.par2 in the pieces' folder
// (NAME the list's base name, or the set's name from its first piece: D for D.0), whoever wrote
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui_host.h"
#include "recovery/par2_reader.h"
#include "recovery/set_repair.h"

namespace zelto {

struct RecoveryLook {
    std::string folder;                      // the pieces' folder, ending in '/'
    std::string base;                        // NAME of NAME.par2 and NAME.sha256
    std::vector<std::string> recoveryFiles;  // their paths; empty: the set has none
    std::string readError;                   // why they cannot be used, when they cannot
    std::optional<recovery::RecoverySet> set;
    recovery::RepairScan scan;
    std::set<std::string> pieceNames;  // the set's pieces: the only files a repair writes
    // The set's pieces the recovery files do not describe (their own par2 made of some of the
    // pieces): nothing of theirs checks these, and no repair rebuilds them.
    std::vector<std::string> undescribed;

    bool HaveFiles() const { return !recoveryFiles.empty(); }
    bool Usable() const { return set.has_value(); }
    // The recovery files' input files that are pieces of the list and not whole.
    std::int64_t BadPieces() const;
    // A piece is missing or damaged, and the recovery files can rebuild it.
    bool CanRepair() const { return Usable() && BadPieces() != 0 && scan.Repairable(); }
};

// The paths of NAME.par2 and NAME.*.par2 in `folder` (ending in '/'), regular files only, sorted:
// every file that may hold recovery data for the pieces (SetMembers::MayHoldRecoveryData).
std::vector<std::string> FindRecoveryFiles(const std::string& folder, const std::string& base);
// Of those, the ones a split writes (SetMembers::IsRecoveryFile): the set's own, which a removal
// of the set takes.
std::vector<std::string> FindSplitRecoveryFiles(const std::string& folder, const std::string& base);

// The recovery files of `listPath`'s set in the folder of `destPath`, read, and every input file
// they describe checked. Writes nothing, shows nothing. With `trustSums`, a piece whose SHA-256
// and length match the set's checksum file and the recovery files is taken as whole without its
// MD5s (SHA-256 is the quicker hash); a repair still checks every piece it rebuilds against both.
// `progress` hears how far the check got (see recovery::RepairProgress), first while the
// recovery files are read (`reading`), then while the pieces are; its throw stops it.
RecoveryLook LookForRecovery(const std::string& listPath, const std::string& destPath,
                             bool trustSums = false, const recovery::RepairProgress& progress = {},
                             const recovery::ReadProgress& reading = {});

// The same for the set of a first piece, found beside it: its pieces are the files the
// recovery files name that the first piece's naming takes (D.0, D.1, ... for D.0).
RecoveryLook LookForFirstPieceRecovery(const std::string& firstPiecePath, bool trustSums = false,
                                       const recovery::RepairProgress& progress = {},
                                       const recovery::ReadProgress& reading = {});

// Whether `path` is named as a recovery file (NAME.par2, NAME.volE+C.par2).
bool IsRecoveryFilePath(const std::string& path);
// The set a recovery file given by its path belongs to: the restore list NAME.zlt beside it,
// or else the first piece of the set its recovery files describe. nullopt when neither is.
std::optional<std::string> SetOfRecoveryFile(const std::string& path);

// One line on what the look found: how many pieces are bad, how many recovery slices they
// need and how many are usable, and whether a repair can be made.
std::string RecoveryVerdict(const RecoveryLook& look);

// Rebuilds what `look` found missing or damaged, each rebuilt piece checked against the set's
// checksum file (NAME.sha256) when it names the piece, before anything is renamed. true when
// done (`rebuilt` gets the names put in place); false after the boxes saying why not, with
// nothing changed. A throw from `progress` stops the repair with its rebuilt files removed;
// `checking`, when given, hears of the check of the rebuilt pieces apart (see RepairInputs).
bool RepairWithRecovery(UiHost& host, const RecoveryLook& look,
                        std::vector<std::string>* rebuilt = nullptr,
                        const recovery::RepairProgress& progress = {},
                        const recovery::RepairProgress& checking = {});

enum class RepairOffer {
    GoOn,     // the set is as it was or repaired: the restore runs
    Stopped,  // the user stopped the check or the repair: nothing was written, nothing changed
};

// The restore's question before it joins a set that the recovery files can repair: on Yes the
// repair is made (its failure is said, and changes nothing). Nothing is asked for a set that is
// whole or has no usable recovery files. The check and the repair run under the job's progress
// window, each with its own label, and its Cancel stops them as it stops the restore.
RepairOffer OfferRepairBeforeRestore(UiHost& host, const std::string& listPath,
                                     const std::string& destPath);
// The same before a join from a first piece.
RepairOffer OfferRepairBeforeJoin(UiHost& host, const std::string& firstPiecePath);

}  // namespace zelto
