// What each phase of a job handles, in bytes, so that one bar gives each phase its share
// (progress/job_phases): the bar then moves at about an even pace through the whole job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progress/job_phases.h"
#include "restore/set_repair_step.h"

namespace zelto {

// A split of `inputBytes` (0 for a stream, whose size nobody knows) into pieces of `pieceSize`,
// with `recoveryPieces` recovery files: the pieces read and write the input; the recovery files
// read it for their code (during the split or after it) and write their slices.
std::vector<PlannedPhase> SplitPhases(std::int64_t inputBytes, std::int64_t pieceSize,
                                      std::int64_t pieceCount, std::int32_t recoveryPieces);

// A restore of the set of `path` (a restore list whose pieces are in `destPath`'s folder, or a
// first piece): without recovery files the join alone; with them, their reading, the check of
// the pieces, the repair when the user asks for it, then the join, which reads and writes.
std::vector<PlannedPhase> RestorePhases(const std::string& path, const std::string& destPath,
                                        bool fromFirstPiece);

// A verify of the same set: the pieces read; with recovery files beside them, their reading
// and the check of the pieces against them.
std::vector<PlannedPhase> VerifyPhases(const std::string& path, const std::string& destPath,
                                       bool fromFirstPiece);

// A repair: the recovery files read, the pieces checked against them, then what follows,
// planned again once the check has said it (RepairPhasesAfterLook).
std::vector<PlannedPhase> RepairPhases(const std::string& path, const std::string& destPath,
                                       bool fromFirstPiece);
// After the check: the rebuilding, the check of the rebuilt pieces and the check of the set
// when the recovery files can repair it; else the check of the set alone.
std::vector<PlannedPhase> RepairPhasesAfterLook(const RecoveryLook& look);

}  // namespace zelto
