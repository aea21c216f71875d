// The recovery files of a split, written after its pieces and before the checksum file, which
// gets a line for each of them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui_host.h"
#include "split/piece_consumer.h"
#include "split/split_job.h"

namespace zelto {

namespace recovery {
class RecoveryBuilder;
}

// The recovery data computed during the split, from each piece as it is written, when the
// recovery slices fit the memory budget; otherwise (or when the split could not tell it the
// pieces' heads) WriteSplitRecovery makes it after the split, in a second pass.
class SplitRecoveryData final : public SplitPieceConsumer {
  public:
    explicit SplitRecoveryData(std::int32_t requested, std::uint64_t memoryBudget = 0);
    ~SplitRecoveryData() override;

    void Begin(const CSplitJob& job, CFile& input, std::int64_t inputSize,
               std::int64_t pieceSize) override;
    void PieceDone(std::int64_t index) override;

    // Whether the split handed over every piece, so that the files need no second pass.
    bool Complete() const;
    std::uint64_t MemoryBudget() const { return m_memoryBudget; }
    recovery::RecoveryBuilder* Builder() { return m_builder.get(); }
    // Gives back the memory and the threads of what was computed; Complete() is false after.
    void Release();

  private:
    std::int32_t m_requested;
    std::uint64_t m_memoryBudget;
    std::int64_t m_pieces = 0, m_done = 0;
    std::unique_ptr<recovery::RecoveryBuilder> m_builder;
};

// Whether `requested` recovery files can be made for the job's pieces; false after the box when
// there are more pieces than the format takes, so that the split is refused before its first
// piece (it was refused only once every piece was written).
bool RecoveryFitsThePieces(UiHost& host, const CSplitJob& job, std::int32_t requested);

// Writes recovery files for `requested` pieces (cut to the number of pieces, which is said)
// beside the pieces of `job`'s last run: from `data` when it holds them all, else in a second
// pass. 0 when written; 1 after the boxes saying why not. File errors are thrown as
// CFileException, as the other writers do.
int WriteSplitRecovery(UiHost& host, CSplitJob& job, std::int32_t requested,
                       SplitRecoveryData* data = nullptr);

}  // namespace zelto
