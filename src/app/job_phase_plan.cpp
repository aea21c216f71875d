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
        const std::int64_t slices = std::min<std::int64_t>(
            recoveryPieces, pieceCount > 0 ? pieceCount : std::int64_t{recoveryPieces});
        phases.push_back({JobPhase::RecoveryFiles, inputBytes + slices * pieceSize});
    }
    return phases;
}

std::vector<PlannedPhase> RestorePhases(const std::string& path, const std::string& destPath,
                                        bool fromFirstPiece) {
    std::string folder, base;
    std::int64_t setBytes = 0;
    if (fromFirstPiece) {
        const CFileRecord first(path);
        folder = first.GetDrive() + first.GetDir();
        const std::vector<PieceNaming> namings =
            PieceNaming::ForFirstPiece(first.GetName() + first.GetExt());
        if (!namings.empty()) {
            base = namings.front().BaseName();
        }
        if (const SetFinding found = FindPieceSet(path); found.set) {
            setBytes = found.set->TotalSize();
        }
    } else {
        const CFileRecord list(path), dest(destPath);
        folder = dest.GetDrive() + dest.GetDir();
        base = list.GetName();
        setBytes = ListedBytes(path, folder);
    }
    std::int64_t recoveryBytes = 0;
    if (!base.empty()) {
        for (const std::string& file : FindRecoveryFiles(folder, base)) {
            recoveryBytes += FileBytes(file);
        }
    }
    if (recoveryBytes == 0) {
        return {{JobPhase::Join, 2 * setBytes}};
    }
    return {{JobPhase::ReadRecovery, recoveryBytes},
            {JobPhase::CheckPieces, setBytes},
            {JobPhase::Repair, setBytes + recoveryBytes},
            {JobPhase::Join, 2 * setBytes}};
}

}  // namespace zelto
