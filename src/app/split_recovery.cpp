#include "app/split_recovery.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "platform/worker_pool.h"
#include "progress/job_progress_dlg.h"
#include "recovery/par2_packets.h"
#include "recovery/recovery_builder.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_messages.h"
#include "recovery/recovery_writer.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

constexpr const char* kStopQuestion = "回復用ファイルの作成を中止してもよろしいですか?";
constexpr const char* kStopped = "回復用ファイルの作成を中止しました。";
// The least a second pass is tried with when memory runs short.
constexpr std::uint64_t kSmallestBudget = 1 << 20;

Sha256Digest HashFile(const std::string& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        throw CFileException(path, CFileException::Operation::Read, errno);
    }
    CopyBuffer buffer = MakeCopyBuffer(kCopyBufferSize);
    Sha256 hash;
    while (std::size_t got = file.Read(buffer.get(), kCopyBufferSize)) {
        hash.Update(buffer.get(), got);
    }
    return hash.Final();
}

std::uint32_t CutCount(std::int32_t requested, std::int64_t pieces) {
    return static_cast<std::uint32_t>(std::min<std::int64_t>(requested, pieces));
}

recovery::RecoveryWriteRequest RequestFor(const CSplitJob& job, std::uint32_t count) {
    const CFileRecord& target = job.Target();
    recovery::RecoveryWriteRequest request;
    request.folder = target.GetDrive() + target.GetDir();
    request.baseName = target.GetName();
    request.pieceNames = job.PieceFileNames();
    request.count = count;
    request.creator = std::string("Created by Zelto ") + ZELTO_VERSION;
    return request;
}

}  // namespace

SplitRecoveryData::SplitRecoveryData(std::int32_t requested, std::uint64_t memoryBudget)
    : m_requested(requested),
      m_memoryBudget(memoryBudget != 0 ? memoryBudget : recovery::kRecoveryMemoryBudget) {}

SplitRecoveryData::~SplitRecoveryData() = default;

void SplitRecoveryData::Begin(const CSplitJob& job, CFile& input, std::int64_t inputSize,
                              std::int64_t pieceSize) {
    m_builder.reset();
    m_done = 0;
    m_pieces = job.PieceCount();
    if (m_requested <= 0 || m_pieces <= 0 ||
        m_pieces > static_cast<std::int64_t>(recovery::kMaxInputSlices) ||
        !recovery::RecoveryBuilder::Fits(CutCount(m_requested, m_pieces),
                                         static_cast<std::uint64_t>(pieceSize), m_memoryBudget)) {
        return;
    }
    try {
        // Every piece has the full size but the last, which has the rest.
        std::vector<std::uint64_t> lengths(static_cast<std::size_t>(m_pieces),
                                           static_cast<std::uint64_t>(pieceSize));
        lengths.back() = static_cast<std::uint64_t>(inputSize - pieceSize * (m_pieces - 1));
        recovery::RecoveryWriteRequest request = RequestFor(job, CutCount(m_requested, m_pieces));
        request.memoryBudget = m_memoryBudget;
        m_builder = std::make_unique<recovery::RecoveryBuilder>(request, input, lengths);
    } catch (const std::exception&) {
        // The heads could not be read (the input shrank, a read error, no memory): the split
        // goes on, and the second pass after it says what is wrong, if anything still is.
        m_builder.reset();
    }
}

void SplitRecoveryData::PieceDone(std::int64_t index) {
    if (m_builder && index == m_done) {
        m_builder->PieceDone(static_cast<std::size_t>(index));
        ++m_done;
    }
}

void SplitRecoveryData::Release() {
    m_builder.reset();
}

bool SplitRecoveryData::Complete() const {
    return m_builder && m_done == m_pieces;
}

bool RecoveryFitsThePieces(UiHost& host, const CSplitJob& job, std::int32_t requested) {
    if (requested > 0 && job.PieceCount() > static_cast<std::int64_t>(recovery::kMaxInputSlices)) {
        ShowMessage(host, Tr(recovery::recovery_text::kTooManyPieces));
        return false;
    }
    return true;
}

int WriteSplitRecovery(UiHost& host, CSplitJob& job, std::int32_t requested,
                       SplitRecoveryData* data) {
    const std::int64_t pieces = job.PieceCount();
    if (requested <= 0 || pieces <= 0) {
        return 0;
    }
    if (pieces > static_cast<std::int64_t>(recovery::kMaxInputSlices)) {
        ShowMessage(host, Tr(recovery::recovery_text::kTooManyPieces));
        return 1;
    }
    if (requested > pieces) {
        ShowMessage(
            host, Format(Tr("回復用ファイルの数を断片の数 (%1 個) にしました。"), {Itoa(pieces)}));
    }
    recovery::RecoveryWriteRequest request = RequestFor(job, CutCount(requested, pieces));
    if (data != nullptr) {
        request.memoryBudget = data->MemoryBudget();
    }
    // A window of its own while the recovery data is computed, moved after each batch of
    // pieces (or each piece the workers still had when the split ended), so the desktop
    // stays drawn and the terminal shows how far it got.
    CJobProgressDlg progress(host);
    progress.Create();
    progress.SetPhase(JobPhase::RecoveryFiles);
    // One step for the whole phase (the default of 10 put the bar at 100 % at a tenth of it).
    progress.SetRange(0, 1);
    progress.SetStep(1);
    WaitCursor wait(host);
    // Cancel (Ctrl-C in zelto-cli) is seen between batches (or pieces). The writers remove the
    // recovery files they made when they stop or fail part way: none is left, not even one.
    request.progress = [&](std::uint64_t done, std::uint64_t total) {
        progress.KeepAlive(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        if (progress.PollCancel() && AskYesNo(host, Tr(kStopQuestion))) {
            throw recovery::RecoveryError(Tr(kStopped));
        }
    };
    std::vector<std::string> names;
    try {
        // A Stop given since the pieces' last poll (between the two phases) is taken before
        // anything of this phase is made.
        request.progress(0, 0);
        progress.SetStatusText(Tr("回復用ファイルを作成中"));
        bool written = false;
        if (data != nullptr && data->Complete()) {
            // Computed during the split: what is left is the wait for the last pieces.
            try {
                names = data->Builder()->Finish(request.progress);
                written = true;
                data->Release();  // the slices are written: their memory goes before the hashing
            } catch (const std::bad_alloc&) {
                // A worker short of memory (ulimit -v): the slices and the workers go, and
                // the second pass, which needs less at once, makes the files.
                data->Release();
            }
        }
        // Short of memory (ulimit -v) with the whole budget: again with less, in column chunks
        // (the slices that did not fit during the split do not fit after it either, and the
        // second pass failed where a smaller budget holds), down to 1 MiB.
        for (std::uint64_t budget = request.memoryBudget; !written; budget /= 8) {
            request.memoryBudget = budget;
            try {
                names = recovery::WriteRecoveryFiles(request);
                written = true;
            } catch (const std::bad_alloc&) {
                if (budget <= kSmallestBudget) {
                    throw;
                }
            }
        }
    } catch (const recovery::RecoveryError& error) {
        ShowFailure(host, error.GetFailure());
        return 1;
    }
    // The checksum file names them too, so sha256sum -c checks the whole set.
    std::vector<Sha256Digest> digests(names.size());
    try {
        WorkerPool pool;
        pool.Run(names.size(),
                 [&](std::size_t i) { digests[i] = HashFile(request.folder + names[i]); });
    } catch (const std::bad_alloc&) {
        // No room for a buffer on every core (ulimit -v): one file after the other, once the
        // pool's threads have given their stacks back.
        for (std::size_t i = 0; i < names.size(); ++i) {
            digests[i] = HashFile(request.folder + names[i]);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        job.AddSumFileLine(names[i], digests[i]);
    }
    progress.SetPos(1);  // the phase's end, which its last progress may have come short of
    return 0;
}

}  // namespace zelto
