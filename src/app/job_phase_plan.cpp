/*
 * Estimates, before a job starts, how many bytes each of its phases will work through, so that one
 * progress bar can be divided among them. The restore, verify and repair plans first measure the
 * set on disk through BytesOfSet, then turn its two totals into weighted phases in the order
 * given. SplitPhases works from its arguments alone, and RepairPhasesAfterLook from the lengths in
 * a finished look at the recovery files. What cannot be measured counts as 0, so planning itself
 * reports no error.
 */
#include "app/job_phase_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "join/piece_set.h"
#include "platform/file_record.h"
#include "restore/listed_pieces.h"
#include "restore/set_repair_step.h"
#include "set/piece_naming.h"
#include "set/restore_list.h"

namespace zelto {

namespace {

// A missing file, a folder or a device counts as 0; a symbolic link counts as the file it leads
// to.
std::int64_t FileBytes(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

// The listed pieces that are there, in `folder`.
std::int64_t ListedBytes(const std::string& listPath, const std::string& folder) {
    CListedPieces list;
    if (!list.Open(listPath)) {
        return 0;
    }
    std::int64_t bytes = 0;
    std::string line;
    while (list.Next(line)) {
        // A line that yields no name is skipped. The folder is joined to the name directly, so it
        // must be empty or end in '/'.
        if (const std::optional<std::string> name = BareNameToUtf8(line)) {
            bytes += FileBytes(folder + *name);
        }
    }
    return bytes;
}

}  // namespace

std::vector<PlannedPhase> SplitPhases(std::int64_t inputBytes, std::int64_t pieceSize,
                                      std::int64_t pieceCount, std::int32_t recoveryPieces) {
    std::vector<PlannedPhase> phases = {{JobPhase::Pieces, 2 * inputBytes}};
    if (recoveryPieces > 0) {
        // No more slices than pieces are counted: 1000 bytes in 4 pieces of 300 with 10 recovery
        // pieces asked weigh 1000 + 4 * 300 = 2200. A piece count of 0 sets no limit.
        const std::int64_t slices = std::min<std::int64_t>(
            recoveryPieces, pieceCount > 0 ? pieceCount : std::int64_t{recoveryPieces});
        phases.push_back({JobPhase::RecoveryFiles, inputBytes + slices * pieceSize});
    }
    return phases;
}

namespace {

// What a job on the set of `path` reads: its pieces, and the recovery files beside them.
struct SetBytes {
    std::int64_t pieces = 0;
    std::int64_t recovery = 0;
};

// From a first piece, the folder comes from `path` and `destPath` is not used; from a list, the
// pieces are sought in the folder of `destPath`.
SetBytes BytesOfSet(const std::string& path, const std::string& destPath, bool fromFirstPiece) {
    std::string folder, base;
    SetBytes bytes;
    if (fromFirstPiece) {
        const CFileRecord first(path);
        folder = first.GetDrive() + first.GetDir();
        const std::vector<PieceNaming> namings =
            PieceNaming::ForFirstPiece(first.GetName() + first.GetExt());
        if (!namings.empty()) {
            base = namings.front().BaseName();
        }
        if (const SetFinding found = FindPieceSet(path); found.set) {
            bytes.pieces = found.set->TotalSize();
        }
    } else {
        const CFileRecord list(path), dest(destPath);
        folder = dest.GetDrive() + dest.GetDir();
        base = list.GetName();
        bytes.pieces = ListedBytes(path, folder);
    }
    // With no base name there is nothing to search for, and recovery stays 0, which gives restore
    // and verify their short plans.
    if (!base.empty()) {
        for (const std::string& file : FindRecoveryFiles(folder, base)) {
            bytes.recovery += FileBytes(file);
        }
    }
    return bytes;
}

}  // namespace

std::vector<PlannedPhase> RestorePhases(const std::string& path, const std::string& destPath,
                                        bool fromFirstPiece) {
    const SetBytes bytes = BytesOfSet(path, destPath, fromFirstPiece);
    if (bytes.recovery == 0) {
        return {{JobPhase::Join, 2 * bytes.pieces}};
    }
    // 1000 bytes of pieces and 200 of recovery files give 200, 1000, 1200 and 2000.
    return {{JobPhase::ReadRecovery, bytes.recovery},
            {JobPhase::CheckPieces, bytes.pieces},
            {JobPhase::Repair, bytes.pieces + bytes.recovery},
            {JobPhase::Join, 2 * bytes.pieces}};
}

std::vector<PlannedPhase> VerifyPhases(const std::string& path, const std::string& destPath,
                                       bool fromFirstPiece) {
    const SetBytes bytes = BytesOfSet(path, destPath, fromFirstPiece);
    if (bytes.recovery == 0) {
        return {{JobPhase::ReadPieces, bytes.pieces}};
    }
    return {{JobPhase::ReadPieces, bytes.pieces},
            {JobPhase::ReadRecovery, bytes.recovery},
            {JobPhase::CheckPieces, bytes.pieces}};
}

std::vector<PlannedPhase> RepairPhases(const std::string& path, const std::string& destPath,
                                       bool fromFirstPiece) {
    const SetBytes bytes = BytesOfSet(path, destPath, fromFirstPiece);
    return {{JobPhase::ReadRecovery, bytes.recovery},
            {JobPhase::CheckPieces, bytes.pieces},
            {JobPhase::Repair, bytes.pieces + bytes.recovery},
            {JobPhase::ReadPieces, bytes.pieces}};
}

std::vector<PlannedPhase> RepairPhasesAfterLook(const RecoveryLook& look) {
    std::int64_t pieces = 0, bad = 0;
    if (look.set) {
        for (std::size_t i = 0; i < look.set->description.files.size(); ++i) {
            const auto length = static_cast<std::int64_t>(look.set->description.files[i].length);
            pieces += length;
            // The two lists are matched by index; a piece beyond the end of the scan adds to the
            // total but not to the bad bytes.
            if (i < look.scan.files.size() &&
                look.scan.files[i].state != recovery::InputState::Whole) {
                bad += length;
            }
        }
    }
    // Pieces of 100, 100 and 50 bytes with the second bad give 500, 200 and 250 when repair is
    // possible, otherwise a single phase of 250.
    if (!look.CanRepair()) {
        return {{JobPhase::ReadPieces, pieces}};
    }
    // The rebuilding reads every good slice and a recovery slice for each bad one, and
    // multiplies them; the check hashes each rebuilt piece twice.
    return {{JobPhase::Repair, 2 * pieces},
            {JobPhase::CheckRebuilt, 2 * bad},
            {JobPhase::ReadPieces, pieces}};
}

}  // namespace zelto
