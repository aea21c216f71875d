// Writes the recovery files of a set of pieces: NAME.par2 (the critical packets only) and one
// NAME.volE+1.par2 per recovery slice (exponents 0, 1, 2, …), each with its own copy of the
// critical packets, as par2 tools expect. The pieces are the PAR2 input files, one slice each:
// the slice size is the largest piece's size rounded up to a multiple of 4, so N recovery slices
// rebuild any N pieces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelto::recovery {

// Memory for the recovery slices being computed at one time: the outputs are made in groups
// and, for pieces larger than this, in column chunks, so a run stays near this whatever the
// file and piece sizes.
inline constexpr std::uint64_t kRecoveryMemoryBudget = 256ull << 20;

struct RecoveryWriteRequest {
    std::string folder;                   // ends in '/'
    std::string baseName;                 // NAME of NAME.par2
    std::vector<std::string> pieceNames;  // bare names in `folder`, in order
    std::uint32_t count = 0;              // recovery slices, 1 … number of pieces
    std::uint64_t memoryBudget = kRecoveryMemoryBudget;
    std::string creator = "Zelto";
    // Called after each batch of pieces: `done` of `total` batches (progress, keep-alive).
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Writes the files; their bare names, index file first. Throws CFileException for a file that
// cannot be read or written, RecoveryError for a set that cannot have recovery files (too many
// pieces, a piece that changed while it was read).
std::vector<std::string> WriteRecoveryFiles(const RecoveryWriteRequest& request);

}  // namespace zelto::recovery
