#include "recovery/recovery_builder.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/address_room.h"
#include "platform/crc32.h"
#include "platform/range_copy.h"
#include "platform/worker_pool.h"
#include "platform/worker_thread.h"
#include "recovery/gf16_muladd.h"
#include "recovery/piece_io.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_messages.h"
#include "recovery/rs_code.h"
#include "set/set_members.h"
#include "text/catalogue.h"

namespace zelto::recovery {

namespace {

// A worker takes pieces a few at a time and reads them back side by side, 4 KiB of each at a
// time: the MD5 and CRC-32 of each chunk, then their share of the outputs while they are in the
// first-level cache. Every byte of the outputs is read and written once per batch, not once per
// piece: with ten recovery slices of a piece's size, piece after piece would move ten times the
// input through memory twice. The chunks are small because every worker holds a batch of them:
// with 256 KiB chunks the workers' buffers took 26 MiB, more than par2 takes in all.
constexpr std::size_t kBatch = 8;
constexpr std::size_t kChunk = 4 << 10;
// The outputs' column ranges under one lock each, a chunk wide: workers on batches side by side
// are seldom at the same offset, and one that finds a range taken waits for it.
constexpr std::size_t kStripe = kChunk;
constexpr unsigned kMostThreads = 16;
// What the split and the writing of the files take after the builder has its memory: the
// pieces' digests, the list, batch and sh files' text, the volumes' packets.
constexpr std::size_t kRoomForTheSplit = 16 << 20;

std::size_t RoundUp(std::uint64_t bytes, std::size_t to) {
    return static_cast<std::size_t>((bytes + to - 1) / to * to);
}

// As many workers as keep up with the copy, on the cores the copy and the checksum file's two
// hashes leave: the MD5 and CRC-32 of every piece take about four, and every four recovery
// slices about one more for their multiply-adds. More would only hold memory (a batch of
// buffers, a stack and a malloc arena each), which for one or ten slices is par2's margin.
unsigned DefaultThreads(std::uint32_t count) {
    unsigned cores = std::thread::hardware_concurrency();
    if (cpu_set_t set; ::sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    }
    const unsigned needed = 4 + std::min<std::uint32_t>(count, 4 * kMostThreads) / 4;
    return std::clamp(std::min(cores > 3 ? cores - 2 : 1u, needed), 1u, kMostThreads);
}

}  // namespace

bool RecoveryBuilder::Fits(std::uint32_t count, std::uint64_t longestPiece, std::uint64_t budget) {
    const std::uint64_t slice = RoundUp(std::max<std::uint64_t>(longestPiece, 4), 64);
    const std::uint64_t buffers =
        std::uint64_t{kMostThreads} * kBatch * std::min<std::uint64_t>(kChunk, slice);
    return slice <= budget && count <= (budget - std::min(budget, buffers)) / slice;
}

RecoveryBuilder::RecoveryBuilder(const RecoveryWriteRequest& request, CFile& input,
                                 const std::vector<std::uint64_t>& lengths, unsigned threads)
    : m_request(request), m_lengths(lengths) {
    const std::size_t pieces = m_request.pieceNames.size();
    if (pieces > kMaxInputSlices) {
        throw RecoveryError(Tr(recovery_text::kTooManyPieces));
    }
    // The heads, from the input where each piece will begin.
    std::vector<PieceHead> heads(pieces);
    std::vector<char> first(kFileIdPart);
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(lengths[i], kFileIdPart));
        if (ReadAt(input, offset, first.data(), want) != want) {
            ThrowPieceChanged(input.Path());
        }
        heads[i] = PieceHead{lengths[i], Md5Of(first.data(), want)};
        offset += lengths[i];
    }
    m_layout = LayOutSet(m_request.pieceNames, heads);
    m_sliceOf.assign(pieces, 0);
    for (std::size_t s = 0; s < m_layout.slicePiece.size(); ++s) {
        m_sliceOf[m_layout.slicePiece[s]] = s;
    }
    m_sums.resize(pieces);

    // Under ulimit -v the workers were started until the next failed, and the split then ran
    // out of memory on its next allocation (its digests, its list): the room the rest of the
    // split needs is held while the slices, the buffers and the threads take theirs, and without
    // it the files are made after the split.
    const AddressRoom room(kRoomForTheSplit);
    if (!room.Held()) {
        throw std::bad_alloc();
    }
    const std::uint64_t sliceSize = m_layout.set.sliceSize;
    m_stride = RoundUp(sliceSize, 64);
    m_outputs = MakeCopyBuffer(std::max<std::size_t>(1, m_request.count * m_stride));
    std::memset(m_outputs.get(), 0, m_request.count * m_stride);
    m_chunk = std::min(kChunk, m_stride);
    m_stripe = std::min(kStripe, m_chunk);
    m_stripeLocks = std::vector<std::mutex>((m_stride + m_stripe - 1) / m_stripe);

    // Every buffer first: the workers hold on to theirs while the list would grow.
    const unsigned wanted = threads != 0 ? threads : DefaultThreads(m_request.count);
    m_buffers.reserve(wanted);
    m_threads.reserve(wanted);
    while (m_buffers.size() < wanted) {
        m_buffers.push_back(MakeCopyBuffer(kBatch * (m_chunk + 64)));
    }
    for (unsigned t = 0; t < wanted; ++t) {
        try {
            m_threads.push_back(StartWorkerThread([this, t] { Work(t); }));
        } catch (const std::system_error&) {
            break;  // no more to be had (ulimit -u): those started, or the caller, do the work
        }
    }
}

RecoveryBuilder::~RecoveryBuilder() {
    StopWorkers();
}

void RecoveryBuilder::StopWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
}

void RecoveryBuilder::Failed(std::exception_ptr error) {
    std::lock_guard lock(m_mutex);
    if (!m_error) {
        m_error = error;
    }
}

RecoveryBuilder::Batch RecoveryBuilder::TakeBatch() {
    const std::size_t waiting = m_handed - m_taken;
    std::size_t taken = std::min(kBatch, waiting);
    if (m_handed == m_request.pieceNames.size() && !m_threads.empty()) {
        // The last pieces are shared out among the workers: the split waits for them.
        const std::size_t share = (waiting + m_threads.size() - 1) / m_threads.size();
        taken = std::min(taken, std::max<std::size_t>(share, 1));
    }
    const Batch batch{m_taken, taken};
    m_taken += taken;
    return batch;
}

bool RecoveryBuilder::BatchReady() const {
    const std::size_t waiting = m_handed - m_taken;
    return waiting >= kBatch || (waiting != 0 && m_handed == m_request.pieceNames.size());
}

void RecoveryBuilder::RunBatch(Batch batch, char* buffers, bool skip) {
    if (!skip) {
        try {
            AddPieces(batch, buffers);
        } catch (...) {
            Failed(std::current_exception());
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_finished += batch.count;
    }
    m_progress.notify_all();
}

void RecoveryBuilder::PieceDone(std::size_t index) {
    Batch batch;
    bool skip = false;
    {
        std::lock_guard lock(m_mutex);
        if (index != m_handed || m_handed == m_request.pieceNames.size()) {
            return;  // pieces come in order, each once: Finish says that one is missing
        }
        ++m_handed;
        if (!BatchReady()) {
            return;
        }
        if (m_threads.empty()) {
            batch = TakeBatch();
            skip = m_error != nullptr;
        }
    }
    if (m_threads.empty()) {
        RunBatch(batch, m_buffers[0].get(), skip);
    } else {
        m_wake.notify_one();
    }
}

void RecoveryBuilder::Work(unsigned worker) {
    char* buffer = m_buffers[worker].get();
    for (;;) {
        Batch batch;
        bool skip;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || BatchReady(); });
            if (m_stop) {
                return;
            }
            batch = TakeBatch();
            skip = m_error != nullptr;  // the files will not be written
            if (BatchReady()) {
                m_wake.notify_one();  // the last pieces may make more than one batch
            }
        }
        RunBatch(batch, buffer, skip);
    }
}

void RecoveryBuilder::AddPieces(Batch batch, char* buffers) {
    struct Piece {
        std::size_t index;
        std::string path;
        std::uint64_t length;
        CFile file;
        std::vector<MulAddTables> tables;
        Md5 md5, head;  // of the whole piece, of its first kFileIdPart bytes
        std::uint32_t crc = 0;
        char* buffer;
        std::size_t even = 0;  // bytes of the chunk being added in, rounded up to even
    };
    const std::uint32_t count = m_request.count;
    std::vector<Piece> pieces(batch.count);
    std::uint64_t longest = 0;
    for (std::size_t b = 0; b < batch.count; ++b) {
        Piece& piece = pieces[b];
        piece.index = batch.first + b;
        piece.path = m_request.folder + m_request.pieceNames[piece.index];
        piece.length = m_lengths[piece.index];
        piece.buffer = buffers + b * (m_chunk + 64);
        if (!piece.file.Open(piece.path, CFile::modeRead | CFile::noFollow)) {
            ThrowPieceUnreadable(piece.path);
        }
        if (OpenFileSize(piece.file) != piece.length) {
            ThrowPieceChanged(piece.path);
        }
        if (piece.length != 0) {
            piece.tables.reserve(count);
            const std::uint32_t constant = m_layout.constants[m_sliceOf[piece.index]];
            for (std::uint32_t k = 0; k < count; ++k) {
                piece.tables.push_back(MakeMulAddTables(CodeFactor(constant, k)));
            }
        }
        longest = std::max(longest, piece.length);
    }
    const MulAddKernel kernel = BestMulAddKernel();
    std::vector<bool> added((m_chunk + m_stripe - 1) / m_stripe);
    for (std::uint64_t offset = 0; offset < longest; offset += m_chunk) {
        std::size_t widest = 0;
        for (Piece& piece : pieces) {
            piece.even = 0;
            if (offset >= piece.length) {
                continue;
            }
            const std::size_t bytes =
                static_cast<std::size_t>(std::min<std::uint64_t>(m_chunk, piece.length - offset));
            if (ReadAt(piece.file, offset, piece.buffer, bytes) != bytes) {
                ThrowPieceChanged(piece.path);
            }
            // The piece on disk must be the one whose head gave its id.
            if (offset < kFileIdPart) {
                const std::size_t head =
                    std::min<std::size_t>(bytes, kFileIdPart - static_cast<std::size_t>(offset));
                piece.head.Update(piece.buffer, head);
                if (offset + head == std::min<std::uint64_t>(piece.length, kFileIdPart) &&
                    piece.head.Peek() != m_layout.set.files[piece.index].md5First16k) {
                    ThrowPieceChanged(piece.path);
                }
            }
            piece.md5.Update(piece.buffer, bytes);
            piece.crc = Crc32(piece.crc, piece.buffer, bytes);
            piece.buffer[bytes] = 0;  // the odd end of a short last piece is padded with zeros
            piece.even = (bytes + 1) / 2 * 2;
            widest = std::max(widest, piece.even);
        }
        // Each stripe of the chunk under its lock, every piece of the batch added in while the
        // output's bytes are in the cache; a stripe that is taken is done after the rest.
        const std::size_t stripes = (widest + m_stripe - 1) / m_stripe;
        std::fill(added.begin(), added.end(), false);
        std::size_t left = stripes;
        for (bool wait = false; left != 0; wait = true) {
            for (std::size_t n = 0; n < stripes; ++n) {
                const std::size_t j = (n + batch.first) % stripes;
                if (added[j]) {
                    continue;
                }
                const std::size_t at = static_cast<std::size_t>(offset) + j * m_stripe;
                std::unique_lock lock(m_stripeLocks[at / m_stripe], std::defer_lock);
                if (wait) {
                    lock.lock();
                } else if (!lock.try_lock()) {
                    continue;
                }
                for (std::uint32_t k = 0; k < count; ++k) {
                    for (const Piece& piece : pieces) {
                        if (piece.even > j * m_stripe) {
                            const std::size_t size = std::min(m_stripe, piece.even - j * m_stripe);
                            MulAdd(
                                Output(k) + at,
                                reinterpret_cast<const std::uint8_t*>(piece.buffer) + j * m_stripe,
                                size, piece.tables[k], kernel);
                        }
                    }
                }
                added[j] = true;
                --left;
            }
        }
    }
    for (Piece& piece : pieces) {
        // Bytes the piece gained after it was written are not in the recovery data.
        if (OpenFileSize(piece.file) != piece.length) {
            ThrowPieceChanged(piece.path);
        }
        m_sums[piece.index] = SumsOf(piece.md5, piece.crc, piece.length, m_layout.set.sliceSize);
    }
}

std::vector<std::string> RecoveryBuilder::Finish(
    const std::function<void(std::uint64_t done, std::uint64_t total)>& progress) {
    const std::size_t pieces = m_request.pieceNames.size();
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const std::size_t finished = m_finished;
            lock.unlock();
            if (progress) {
                progress(finished, std::max<std::size_t>(pieces, 1));
            }
            lock.lock();
            if (m_finished == m_handed) {
                break;
            }
            m_progress.wait(lock, [&] { return m_finished != finished; });
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        if (m_handed != pieces) {
            throw std::logic_error("recovery data asked for before every piece was done");
        }
    }
    StopWorkers();

    const std::uint32_t count = m_request.count;
    if (count == 0) {
        return {};
    }
    const std::uint64_t sliceSize = m_layout.set.sliceSize;
    std::vector<Md5Digest> packetHashes(count);
    {
        WorkerPool pool;
        pool.Run(count, [&](std::size_t k) {
            Md5 hash;
            StartRecoverySliceHash(hash, m_layout.set.setId, static_cast<std::uint32_t>(k));
            hash.Update(Output(k), static_cast<std::size_t>(sliceSize));
            packetHashes[k] = hash.Peek();
        });
    }
    const std::string critical = CriticalPacketsOf(m_layout, m_sums, m_request.creator);
    std::vector<std::string> names = SetMembers(m_request.baseName).RecoveryNames(count);
    MadeRecoveryFiles made;
    for (std::uint32_t k = 0; k < count; ++k) {
        WriteVolumeFile(m_request.folder + names[1 + k],
                        RecoverySliceHead(m_layout, k, packetHashes[k]), Output(k), sliceSize,
                        critical, made);
    }
    WriteIndexFile(m_request.folder + names[0], critical, made);
    made.Keep();
    return names;
}

}  // namespace zelto::recovery
