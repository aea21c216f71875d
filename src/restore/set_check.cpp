#include "restore/set_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "platform/file_record.h"
#include "platform/numbers.h"
#include "platform/sha256.h"
#include "platform/worker_pool.h"
#include "restore/listed_pieces.h"
#include "restore/piece_reading.h"
#include "restore/restore_messages.h"
#include "restore/set_sums.h"
#include "set/restore_list.h"
#include "set/set_members.h"
#include "set/sum_file.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// Pieces read side by side: a batch of the list's names at a time keeps memory bounded
// whatever its length.
constexpr std::size_t kPieceBatch = 4096;

struct ListedPiece {
    std::string line;                 // as the list gives it
    std::optional<std::string> name;  // its bare name, when it is one
    const std::optional<Sha256Digest>* expected = nullptr;
    PieceState state = PieceState::Missing;
};

// Read buffers for the workers: one for each task the pool can run at a time, made once.
class BufferStash {
  public:
    explicit BufferStash(std::size_t count) {
        m_buffers.reserve(count);
        m_free.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_buffers.push_back(MakeCopyBuffer(kCopyBufferSize));
            m_free.push_back(m_buffers.back().get());
        }
    }

    class Lease {
      public:
        explicit Lease(BufferStash& stash) : m_stash(stash) {
            std::lock_guard lock(m_stash.m_mutex);
            m_buffer = m_stash.m_free.back();
            m_stash.m_free.pop_back();
        }
        ~Lease() {
            std::lock_guard lock(m_stash.m_mutex);
            m_stash.m_free.push_back(m_buffer);  // within the capacity reserved
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        char* get() const { return m_buffer; }

      private:
        BufferStash& m_stash;
        char* m_buffer = nullptr;
    };

  private:
    std::mutex m_mutex;
    std::vector<CopyBuffer> m_buffers;
    std::vector<char*> m_free;
};

}  // namespace

std::optional<SetCheckSummary> CheckSet(
    UiHost& host, const std::string& listPath, const std::string& destPath,
    const std::function<void(const std::string& name, PieceState state)>& onPiece) {
    const CFileRecord list(listPath), dest(destPath);
    const std::string folder = dest.GetDrive() + dest.GetDir();
    auto refuse = [&](const char* reason, const std::string& path) {
        ShowFailure(host, {reason, path});
        return std::nullopt;
    };

    // Everything the restore refuses before it writes, with its boxes, in its order.
    CStdioFile file;
    if (!file.Open(listPath, CFile::modeRead | CFile::noFollow)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    std::string line;
    file.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
    }
    file.ReadString(line);
    const std::optional<std::string> outputName = BareNameToUtf8(line);
    const std::string outputPath = folder + (outputName ? *outputName : NameForMessage(line));
    if (!outputName) {
        return refuse(Tr(restore_text::kOutputCreateFailed), outputPath);
    }
    SetCheckSummary summary;
    summary.sumPath = folder + SetMembers(list.GetName()).Name(SetFile::SumFile);
    SumFileDigests sums;
    switch (ReadSetSums(listPath, *outputName, summary.sumPath, sums)) {
        case SumFileStatus::Unreadable:
            return refuse(Tr(restore_text::kSumFileUnreadable), summary.sumPath);
        case SumFileStatus::Read:
            summary.haveSums = true;
            break;
        case SumFileStatus::Missing:
            break;
    }
    if (outputPath == listPath || SameFile(outputPath, listPath)) {
        return refuse(Tr(restore_text::kOutputIsInput), outputPath);
    }
    file.ReadString(line);
    std::int64_t remaining = Atoi(line);
    if (remaining < 1) {
        // As for the restore: no list a split writes counts no pieces.
        ShowMessage(host, Tr(restore_text::kNotAList));
        return std::nullopt;
    }
    CListedPieces pieces;
    if (!pieces.Open(listPath)) {
        return refuse(Tr(restore_text::kListOpenFailed), listPath);
    }
    while (pieces.Next(line)) {
        const std::optional<std::string> name = BareNameToUtf8(line);
        if (name && (*name == *outputName || SameFile(outputPath, folder + *name))) {
            return refuse(Tr(restore_text::kOutputIsInput), outputPath);
        }
    }
    if (summary.haveSums && !sums.Names(*outputName)) {
        return refuse(Tr(restore_text::kNotInSumFile), outputPath);
    }
    if (!OutputNameUsable(outputPath)) {
        return refuse(Tr(restore_text::kOutputCreateFailed), outputPath);
    }

    // Every piece, read as the restore reads it, in batches of the list: each piece's digest on
    // a worker of the pool, and with a checksum file the whole's, one stream through the pieces
    // in order on a worker of its own (HashInOrder) as long as every piece so far is vouched
    // for. A pool without threads (ulimit -u) does the same work on this one.
    WorkerPool pool;
    BufferStash buffers(pool.Size());  // one for every task that runs at a time
    Sha256 wholeHash;
    bool wholeRead = summary.haveSums;  // every piece so far sound, the whole hashed so far
    bool wholeFailed = false;           // the stream's own read of a piece was refused
    std::atomic<bool> unsound{false};   // some piece of this batch is not sound
    std::vector<ListedPiece> batch;
    bool more = true;
    while (remaining != 0 && more) {
        batch.clear();
        for (; remaining != 0 && more && batch.size() < kPieceBatch; --remaining) {
            more = file.ReadString(line);
            ListedPiece& piece = batch.emplace_back();
            piece.line = line;
            piece.name = BareNameToUtf8(line);
            if (piece.name && summary.haveSums) {
                piece.expected = sums.Find(*piece.name);
            }
            // A count larger than the names: the first line past the end is one piece missing.
        }
        const bool streamWhole = wholeRead;
        unsound = false;
        pool.Run(batch.size() + 1, [&](std::size_t task) {
            if (task == 0) {
                // The whole, piece after piece, up to a piece no line vouches for; given up once
                // a piece is found not sound.
                if (streamWhole) {
                    std::vector<std::string> paths;
                    for (const ListedPiece& piece : batch) {
                        if (!piece.name || !piece.expected) {
                            break;
                        }
                        paths.push_back(folder + *piece.name);
                    }
                    if (!HashInOrder(paths, wholeHash, unsound)) {
                        wholeFailed = true;
                    }
                }
                return;
            }
            ListedPiece& piece = batch[task - 1];
            piece.state = PieceState::Missing;
            if (piece.name) {
                BufferStash::Lease buffer(buffers);
                Sha256 hash;
                piece.state = ReadPiece(folder + *piece.name, buffer.get(), hash);
                if (piece.state == PieceState::Sound) {
                    const Sha256Digest digest = hash.Final();
                    piece.state = !summary.haveSums || !piece.expected ? PieceState::Unchecked
                                  : *piece.expected == digest          ? PieceState::Sound
                                                                       : PieceState::Damaged;
                }
            }
            if (piece.state != PieceState::Sound) {
                unsound = true;
            }
        });
        for (const ListedPiece& piece : batch) {
            wholeRead = wholeRead && piece.state == PieceState::Sound;
            onPiece(NameForMessage(piece.line), piece.state);
            ++(piece.state == PieceState::Sound        ? summary.sound
               : piece.state == PieceState::Damaged    ? summary.damaged
               : piece.state == PieceState::Unchecked  ? summary.unchecked
               : piece.state == PieceState::Unreadable ? summary.unreadable
                                                       : summary.missing);
        }
    }
    // Sound pieces in a wrong order, or a list that leaves one out, make another whole: the
    // restore refuses it, with this box. So does a piece that changed between its two reads.
    if (wholeRead && (wholeFailed || *sums.Find(*outputName) != wholeHash.Final())) {
        summary.wholeDamaged = true;
        ShowFailure(host, {Tr(restore_text::kPieceDamaged), outputPath});
    }
    return summary;
}

}  // namespace zelto
