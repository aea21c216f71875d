/*
 * Computes Reed–Solomon recovery slices over a set of pieces and writes them out as PAR2 volumes
 * plus an index. A first pass takes each piece's length and leading bytes, from which the layout
 * fixes slice size, slice order and constants. The outputs are then made in groups: each group
 * reads the pieces again, column by column and batch by batch, and adds them into an accumulator
 * whose columns are hashed and written. The first group also hashes the pieces, so the critical
 * packets can be built only after its last column and are shared from then on. The index comes
 * last, and the files stay only once all are written.
 */
#include "recovery/recovery_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "platform/copy_buffer.h"
#include "platform/crc32.h"
#include "platform/file.h"
#include "platform/md5.h"
#include "platform/range_copy.h"
#include "platform/worker_pool.h"
#include "recovery/par2_packets.h"
#include "recovery/piece_io.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_layout.h"
#include "recovery/recovery_messages.h"
#include "recovery/rs_code.h"
#include "recovery/slice_accumulator.h"
#include "set/set_members.h"
#include "text/catalogue.h"

namespace zelto::recovery {

// The pool holds back room for the work it runs, this budget among it.
static_assert(kRecoveryMemoryBudget <= kWorkerPoolRoom);

namespace {

void OpenPiece(CFile& file, const std::string& path) {
    if (!file.Open(path, CFile::modeRead)) {
        ThrowPieceUnreadable(path);
    }
}

// What the pieces' hashes need while their bytes go by, column after column.
struct PieceHashes {
    // Both run over the piece's own bytes only; SumsOf is given the length and the slice size
    // beside them.
    Md5 whole;
    std::uint32_t crc = 0;
};

}  // namespace

std::vector<std::string> WriteRecoveryFiles(const RecoveryWriteRequest& request) {
    const std::size_t pieces = request.pieceNames.size();
    if (pieces > kMaxInputSlices) {
        throw RecoveryError(Tr(recovery_text::kTooManyPieces));
    }
    const std::uint32_t count = request.count;
    // Returns before any piece is opened or any file created.
    if (count == 0) {
        return {};
    }
    auto pathOf = [&](std::size_t i) { return request.folder + request.pieceNames[i]; };

    // Each piece's length and id first: the ids fix the order of the slices in the code.
    std::vector<PieceHead> heads(pieces);
    {
        std::vector<char> first(kFileIdPart);
        for (std::size_t i = 0; i < pieces; ++i) {
            CFile file;
            OpenPiece(file, pathOf(i));
            heads[i].length = OpenFileSize(file);
            const std::size_t got = ReadAt(file, 0, first.data(), kFileIdPart);
            // A shorter read than the length just taken allows means the piece shrank in between.
            if (got != std::min<std::uint64_t>(heads[i].length, kFileIdPart)) {
                ThrowPieceChanged(pathOf(i));
            }
            heads[i].md5First16k = Md5Of(first.data(), got);
        }
    }
    const SetLayout layout = LayOutSet(request.pieceNames, heads);
    const RecoverySetDescription& set = layout.set;
    const std::uint64_t sliceSize = set.sliceSize;
    // Indexed by position in the code, as `constants` is; its values are piece numbers, which
    // index `set.files`, `hashes` and the request's names.
    const std::vector<std::size_t>& slicePiece = layout.slicePiece;
    const std::vector<std::uint32_t>& constants = layout.constants;

    // Memory: a quarter of the budget for the pieces being read, the rest for the outputs.
    const std::uint64_t budget = std::max<std::uint64_t>(request.memoryBudget, 1 << 20);
    // Rounded down to a multiple of 64, so no 16-bit word of the code is split between columns.
    // With a budget of 256 MiB a column is at most 64 MiB: a slice of 150 MiB goes in columns of
    // 64, 64 and 22 MiB.
    const std::size_t column = static_cast<std::size_t>(
        std::min<std::uint64_t>(sliceSize, std::max<std::uint64_t>(64, budget / 4 / 64 * 64)));
    const bool oneColumn = column == sliceSize;
    // Recovery slices held at once. At 256 MiB, 64 MiB columns give groups of 3, and slices of 10
    // MiB give up to 19; at least one is made even when the budget is short.
    std::size_t groupSize = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(budget * 3 / 4 / column, 1, std::max<std::uint32_t>(count, 1)));
    if (!oneColumn) {
        groupSize = std::min<std::size_t>(groupSize, 64);  // files kept open across the columns
    }
    WorkerPool pool;
    // Pieces read side by side, no more than the pool has threads. 10 MiB columns allow 6 of them
    // from a 64 MiB share.
    const std::size_t batch =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(budget / 4 / column, 1, pool.Size()));
    std::vector<CopyBuffer> inputs;
    for (std::size_t g = 0; g < batch; ++g) {
        inputs.push_back(MakeCopyBuffer(column));
    }

    // The index file's name is at 0, the volume of exponent e at 1 + e.
    std::vector<std::string> names = SetMembers(request.baseName).RecoveryNames(count);
    MadeRecoveryFiles made;  // before the volumes: they are closed before it removes them
    std::vector<std::unique_ptr<PieceHashes>> hashes(pieces);
    for (auto& h : hashes) {
        h = std::make_unique<PieceHashes>();
    }
    std::string critical;
    // Built on the first call and kept. That call must come after the first group's last column,
    // or the sums would be taken from unfinished hashes.
    auto criticalPackets = [&]() -> const std::string& {
        if (critical.empty()) {
            std::vector<PieceSums> sums(pieces);
            for (std::size_t i = 0; i < pieces; ++i) {
                sums[i] = SumsOf(hashes[i]->whole, hashes[i]->crc, set.files[i].length, sliceSize);
            }
            critical = CriticalPacketsOf(layout, sums, request.creator);
        }
        return critical;
    };

    constexpr std::size_t kRecoveryHead = kRecoverySliceHead;
    // Rounded up: 10 recovery slices in groups of 3 take 4 groups, the last with a single output.
    const std::uint64_t groups = (count + groupSize - 1) / groupSize;
    const std::uint64_t columns = (sliceSize + column - 1) / column;
    const std::uint64_t batchesTotal =
        groups * columns * std::max<std::uint64_t>(1, (slicePiece.size() + batch - 1) / batch);
    std::uint64_t batchesDone = 0;
    for (std::uint32_t first = 0; first < count; first += static_cast<std::uint32_t>(groupSize)) {
        const std::size_t outputs = std::min<std::size_t>(groupSize, count - first);
        SliceAccumulator accumulator(pool, outputs, column);
        std::vector<Md5> packetHashes(outputs);
        for (std::size_t k = 0; k < outputs; ++k) {
            // The packet's hash starts with the fields before the slice data, so the columns can
            // be fed in as they are made.
            StartRecoverySliceHash(packetHashes[k], set.setId,
                                   first + static_cast<std::uint32_t>(k));
        }
        // Stays empty when a slice fits one column, and the loops over it then do nothing.
        std::vector<CFile> volumes(oneColumn ? 0 : outputs);
        for (std::size_t k = 0; k < volumes.size(); ++k) {
            CreateRecoveryFile(request.folder + names[1 + first + k], volumes[k], made);
        }
        // Later groups read the same bytes again; feeding them in twice would spoil the sums.
        const bool hashing = first == 0;
        // Columns must go in ascending order, since the MD5s and CRCs run on from one to the next.
        for (std::uint64_t offset = 0; offset < sliceSize; offset += column) {
            const std::size_t length =
                static_cast<std::size_t>(std::min<std::uint64_t>(column, sliceSize - offset));
            accumulator.Clear();
            for (std::size_t s0 = 0; s0 < slicePiece.size(); s0 += batch) {
                const std::size_t taken = std::min(batch, slicePiece.size() - s0);
                // A piece has one slice at most, so the tasks of a batch touch different buffers
                // and different hashes and need no lock.
                pool.Run(taken, [&](std::size_t g) {
                    const std::size_t piece = slicePiece[s0 + g];
                    const InputFileEntry& entry = set.files[piece];
                    char* buffer = inputs[g].get();
                    // Zero once the column lies past the piece's end. For a piece of 100 bytes and
                    // columns of 64, the second column expects 36 bytes and the other 28 become
                    // zeros.
                    const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(
                        length, entry.length > offset ? entry.length - offset : 0));
                    std::size_t got = 0;
                    if (expected != 0) {
                        CFile file;
                        OpenPiece(file, pathOf(piece));
                        got = ReadAt(file, offset, buffer, expected);
                        // A short read shows a piece that shrank; the size, asked again at the
                        // piece's last byte, shows one that grew.
                        if (got != expected ||
                            (offset + got == entry.length && OpenFileSize(file) != entry.length)) {
                            ThrowPieceChanged(pathOf(piece));
                        }
                    }
                    // The buffer still holds an earlier batch's bytes, and the code counts a short
                    // slice as filled up with zeros.
                    std::memset(buffer + got, 0, length - got);
                    if (hashing && got != 0) {
                        hashes[piece]->whole.Update(buffer, got);
                        hashes[piece]->crc = Crc32(hashes[piece]->crc, buffer, got);
                    }
                });
                std::vector<const std::uint8_t*> sources(taken);
                std::vector<Gf16> factors(taken * outputs);
                for (std::size_t g = 0; g < taken; ++g) {
                    sources[g] = reinterpret_cast<const std::uint8_t*>(inputs[g].get());
                    for (std::size_t k = 0; k < outputs; ++k) {
                        // The exponent is the output's number in the whole run, not in its group.
                        // Exponent 0 makes every factor 1, so the first volume is the plain XOR of
                        // the slices.
                        factors[g * outputs + k] =
                            CodeFactor(constants[s0 + g], first + static_cast<std::uint32_t>(k));
                    }
                }
                accumulator.Add(sources, factors, length);
                if (request.progress) {
                    request.progress(++batchesDone, batchesTotal);
                }
            }
            // Only now, with every batch added, is the column final; the next Clear wipes it.
            pool.Run(outputs,
                     [&](std::size_t k) { packetHashes[k].Update(accumulator.Output(k), length); });
            for (std::size_t k = 0; k < volumes.size(); ++k) {
                // Leaves room for the head, which carries the hash of the whole packet and is not
                // known yet.
                WriteAt(volumes[k], kRecoveryHead + offset, accumulator.Output(k), length);
            }
        }
        // Empty pieces were never read.
        const std::string& criticalBytes = criticalPackets();
        for (std::size_t k = 0; k < outputs; ++k) {
            const std::string head = RecoverySliceHead(
                layout, first + static_cast<std::uint32_t>(k), packetHashes[k].Peek());
            if (oneColumn) {
                // The accumulator still holds the complete slice from its only column.
                WriteVolumeFile(request.folder + names[1 + first + k], head, accumulator.Output(k),
                                sliceSize, criticalBytes, made);
            } else {
                WriteAt(volumes[k], 0, head.data(), head.size());
                WriteAt(volumes[k], kRecoveryHead + sliceSize, criticalBytes.data(),
                        criticalBytes.size());
                volumes[k].Close();
            }
        }
    }

    WriteIndexFile(request.folder + names[0], criticalPackets(), made);
    // Until this call a throw leaves `made` to remove the files created so far, so no partial set
    // remains.
    made.Keep();
    return names;
}

}  // namespace zelto::recovery
