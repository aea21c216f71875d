#include "recovery/recovery_builder.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/worker_thread.h"
#include "recovery/gf16_muladd.h"
#include "recovery/piece_io.h"
#include "recovery/recovery_error.h"
#include "recovery/recovery_messages.h"
#include "recovery/rs_code.h"
#include "recovery/worker_pool.h"
#include "text/catalogue.h"

namespace zelto::recovery {

namespace {

// Read back a megabyte at a time: the MD5 and CRC-32 of a chunk, then its share of the
// outputs, while it is still in the cache.
constexpr std::size_t kChunk = 1 << 20;
// The outputs' column ranges under one lock each: a chunk spans sixteen, and a worker that
// finds one taken goes on with the next, so workers on pieces side by side rarely wait.
constexpr std::size_t kStripe = 64 << 10;
constexpr unsigned kMostThreads = 16;

std::size_t RoundUp(std::uint64_t bytes, std::size_t to) {
    return static_cast<std::size_t>((bytes + to - 1) / to * to);
}

unsigned DefaultThreads() {
    unsigned cores = std::thread::hardware_concurrency();
    if (cpu_set_t set; ::sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = static_cast<unsigned>(CPU_COUNT(&set));
    }
    // The copy and the checksum file's two hashes have threads of their own.
    return std::clamp(cores > 3 ? cores - 2 : 1u, 1u, kMostThreads);
}

[[noreturn]] void PieceChanged(const std::string& path) {
    throw RecoveryError(std::string(Tr(recovery_text::kPieceChanged)) + "\n" + path);
}

}  // namespace

bool RecoveryBuilder::Fits(std::uint32_t count, std::uint64_t longestPiece, std::uint64_t budget) {
    const std::uint64_t slice = RoundUp(std::max<std::uint64_t>(longestPiece, 4), 64);
    const std::uint64_t buffers =
        std::uint64_t{kMostThreads} * std::min<std::uint64_t>(kChunk, slice);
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
        if (ReadAt(input, first.data(), want, offset) != want) {
            PieceChanged(input.Path());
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

    const std::uint64_t sliceSize = m_layout.set.sliceSize;
    m_stride = RoundUp(sliceSize, 64);
    m_outputs = MakeCopyBuffer(std::max<std::size_t>(1, m_request.count * m_stride));
    std::memset(m_outputs.get(), 0, m_request.count * m_stride);
    m_chunk = std::min(kChunk, m_stride);
    m_stripe = std::min(kStripe, m_chunk);
    m_stripeLocks = std::vector<std::mutex>((m_stride + m_stripe - 1) / m_stripe);

    const unsigned wanted = threads != 0 ? threads : DefaultThreads();
    m_buffers.push_back(MakeCopyBuffer(m_chunk + 64));
    for (unsigned t = 0; t < wanted; ++t) {
        try {
            if (t != 0) {
                m_buffers.push_back(MakeCopyBuffer(m_chunk + 64));
            }
            m_threads.push_back(StartWorkerThread([this, t] { Work(t); }));
        } catch (const std::system_error&) {
            break;  // no more to be had (ulimit -u): those started, or the caller, do the work
        } catch (const std::bad_alloc&) {
            break;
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

void RecoveryBuilder::PieceDone(std::size_t index) {
    if (m_threads.empty()) {
        bool skip;
        {
            std::lock_guard lock(m_mutex);
            ++m_handed;
            skip = m_error != nullptr;
        }
        if (!skip) {
            try {
                AddPiece(index, m_buffers[0].get());
            } catch (...) {
                Failed(std::current_exception());
            }
        }
        std::lock_guard lock(m_mutex);
        ++m_finished;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(index);
        ++m_handed;
    }
    m_wake.notify_one();
}

void RecoveryBuilder::Work(unsigned worker) {
    char* buffer = m_buffers[worker].get();
    for (;;) {
        std::size_t index;
        bool skip;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
            if (m_stop) {
                return;
            }
            index = m_waiting.front();
            m_waiting.pop_front();
            skip = m_error != nullptr;  // the files will not be written
        }
        if (!skip) {
            try {
                AddPiece(index, buffer);
            } catch (...) {
                Failed(std::current_exception());
            }
        }
        {
            std::lock_guard lock(m_mutex);
            ++m_finished;
        }
        m_progress.notify_all();
    }
}

void RecoveryBuilder::AddPiece(std::size_t index, char* buffer) {
    const std::string path = m_request.folder + m_request.pieceNames[index];
    const std::uint64_t length = m_lengths[index];
    const std::uint64_t sliceSize = m_layout.set.sliceSize;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        throw RecoveryError(std::string(Tr(recovery_text::kPieceUnreadable)) + "\n" + path);
    }
    if (OpenFileSize(file) != length) {
        PieceChanged(path);
    }
    const std::uint32_t count = m_request.count;
    std::vector<MulAddTables> tables;
    if (length != 0) {
        tables.reserve(count);
        const std::uint32_t constant = m_layout.constants[m_sliceOf[index]];
        for (std::uint32_t k = 0; k < count; ++k) {
            tables.push_back(MakeMulAddTables(CodeFactor(constant, k)));
        }
    }
    const MulAddKernel kernel = BestMulAddKernel();
    const std::size_t stripesPerChunk = m_chunk / m_stripe;
    Md5 md5;
    std::uint32_t crc = 0;
    std::vector<bool> added(stripesPerChunk);
    for (std::uint64_t offset = 0; offset < length; offset += m_chunk) {
        const std::size_t bytes =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_chunk, length - offset));
        if (ReadAt(file, buffer, bytes, offset) != bytes) {
            PieceChanged(path);
        }
        // The piece on disk must be the one whose head gave its id.
        if (offset == 0 &&
            Md5Of(buffer, std::min(bytes, kFileIdPart)) != m_layout.set.files[index].md5First16k) {
            PieceChanged(path);
        }
        md5.Update(buffer, bytes);
        crc = Crc32(crc, buffer, bytes);
        const std::size_t even = (bytes + 1) / 2 * 2;
        buffer[bytes] = 0;  // the odd end of a short last piece is padded with zeros
        // Each stripe of the chunk under its lock; one that is taken is done after the rest.
        const std::size_t stripes = (even + m_stripe - 1) / m_stripe;
        std::fill(added.begin(), added.end(), false);
        std::size_t left = stripes;
        for (bool wait = false; left != 0; wait = true) {
            for (std::size_t n = 0; n < stripes; ++n) {
                const std::size_t j = (n + index) % stripes;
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
                const std::size_t size = std::min(m_stripe, even - j * m_stripe);
                const auto* source = reinterpret_cast<const std::uint8_t*>(buffer) + j * m_stripe;
                for (std::uint32_t k = 0; k < count; ++k) {
                    MulAdd(Output(k) + at, source, size, tables[k], kernel);
                }
                added[j] = true;
                --left;
            }
        }
    }
    // Bytes the piece gained after it was written are not in the recovery data.
    if (OpenFileSize(file) != length) {
        PieceChanged(path);
    }
    m_sums[index] = SumsOf(md5, crc, length, sliceSize);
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
    const std::vector<std::string> names = RecoveryFileNames(m_request.baseName, count);
    auto create = [&](const std::string& name, CFile& file) {
        const std::string path = m_request.folder + name;
        if (!file.Open(path, CFile::modeCreate)) {
            throw CFileException(path, CFileException::Operation::Write, errno);
        }
    };
    for (std::uint32_t k = 0; k < count; ++k) {
        CFile volume;
        create(names[1 + k], volume);
        const std::string head = RecoverySliceHead(m_layout, k, packetHashes[k]);
        volume.Write(head.data(), head.size());
        volume.Write(Output(k), static_cast<std::size_t>(sliceSize));
        volume.Write(critical.data(), critical.size());
        volume.Close();
    }
    CFile index;
    create(names[0], index);
    index.Write(critical.data(), critical.size());
    index.Close();
    return names;
}

}  // namespace zelto::recovery
