// Work done on each piece as the split finishes it, while the copy goes on with the next
// (the recovery data: src/app implements it, so that the split needs no part of it).
#pragma once

#include <cstdint>

namespace zelto {

class CFile;
class CSplitJob;

class SplitPieceConsumer {
  public:
    virtual ~SplitPieceConsumer() = default;
    // Before the first piece, once the run's checks passed: `input` is open for the copy and
    // `job` knows the pieces' count and names. Must not throw.
    virtual void Begin(const CSplitJob& job, CFile& input, std::int64_t inputSize,
                       std::int64_t pieceSize) = 0;
    // Piece `index` (from 0) has all its bytes and is closed. Must not throw.
    virtual void PieceDone(std::int64_t index) = 0;
};

}  // namespace zelto
