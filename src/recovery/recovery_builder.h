// The recovery data of a split computed while the split goes on: the pieces' heads are read
// from the input before the first piece (the ids fix the slices' order and factors), and each
// piece, once the split has written it, is read back on a worker thread (from the page cache:
// what is checked is what is on disk) for its MD5, its CRC-32 and its share of every recovery
// slice. The recovery slices stay in memory until Finish writes the files, so a split that
// ends early leaves none behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "recovery/recovery_layout.h"
#include "recovery/recovery_writer.h"

namespace zelto::recovery {

class RecoveryBuilder {
  public:
    // Whether `count` recovery slices for pieces of up to `longestPiece` bytes, with the
    // workers' read buffers, fit in `budget`; when not, the files are made after the split by
    // WriteRecoveryFiles, in column chunks.
    static bool Fits(std::uint32_t count, std::uint64_t longestPiece, std::uint64_t budget);

    // The pieces will be the consecutive ranges of `input` of `lengths` bytes, named
    // `request.pieceNames` in `request.folder`; their heads are read from `input` now.
    // `threads` 0: as many as keep up with the copy for `request.count` slices, on the cores
    // but the two the copy and its hashes use, at most 16; fewer when the system gives fewer, and
    // none at all works on the calling thread. Throws RecoveryError (too many pieces, an input
    // shorter than the pieces) and CFileException.
    RecoveryBuilder(const RecoveryWriteRequest& request, CFile& input,
                    const std::vector<std::uint64_t>& lengths, unsigned threads = 0);
    // Stops the workers after the piece each is on; nothing is written.
    ~RecoveryBuilder();
    RecoveryBuilder(const RecoveryBuilder&) = delete;
    RecoveryBuilder& operator=(const RecoveryBuilder&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(m_threads.size()); }

    // Piece `index` has all its bytes on disk under its name; the pieces come in order. Never
    // throws: what goes wrong with a piece (a read error, a piece that changed, no memory) is
    // thrown by Finish.
    void PieceDone(std::size_t index);
    // Once every piece is done: waits for the workers (calling `progress`, when given, with
    // the pieces worked in so far, at least once; what it throws passes out, and nothing is
    // written), then writes the files; their bare names, index file first. Throws
    // RecoveryError and CFileException as WriteRecoveryFiles does.
    std::vector<std::string> Finish(
        const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

  private:
    void Work(unsigned worker);
    // Under the lock: whether a batch may be taken (enough pieces, or the last ones), and
    // taking it.
    struct Batch {
        std::size_t first = 0, count = 0;  // pieces first, first + 1, …
    };
    bool BatchReady() const;
    Batch TakeBatch();
    // Adds the batch in (unless `skip`) and counts it done; what goes wrong is kept for Finish.
    void RunBatch(Batch batch, char* buffers, bool skip);
    // Reads the pieces back side by side and adds them in; throws for a piece.
    void AddPieces(Batch batch, char* buffers);
    void Failed(std::exception_ptr error);
    std::uint8_t* Output(std::size_t k) {
        return reinterpret_cast<std::uint8_t*>(m_outputs.get()) + k * m_stride;
    }
    void StopWorkers();

    RecoveryWriteRequest m_request;
    SetLayout m_layout;
    std::vector<std::uint64_t> m_lengths;
    std::vector<std::size_t> m_sliceOf;  // the input slice of each piece (empty ones: none)
    std::vector<PieceSums> m_sums;
    std::size_t m_stride = 0;
    CopyBuffer m_outputs;
    std::size_t m_stripe = 0;               // bytes of the outputs under one lock
    std::vector<std::mutex> m_stripeLocks;  // a column range of every output each
    std::size_t m_chunk = 0;                // bytes read back at a time
    std::vector<CopyBuffer> m_buffers;      // one per worker; the first also the caller's

    std::mutex m_mutex;
    std::condition_variable m_wake, m_progress;
    // Pieces are handed over in order: those from m_taken to m_handed wait for a worker.
    std::size_t m_handed = 0, m_taken = 0, m_finished = 0;
    std::exception_ptr m_error;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace zelto::recovery
