/*
 * Piece files are streamed into a hash through one loop, ReadPieceBytes, which gets its buffers
 * from one callback and hands the bytes to another. ReadPiece gives it a single buffer and hashes
 * at once; HashInOrder runs it on a second thread that fills the ring's buffers while the calling
 * thread hashes them and gives them back. A closing entry in the queue tells the hashing side how
 * the reading ended. The reader uses the ring by reference, so it is joined before the ring goes
 * away.
 */
#include "restore/piece_reading.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/copy_buffer.h"
#include "platform/file.h"
#include "split/split_job.h"

namespace zelto {

namespace {

// The piece's bytes in order to `take(buffer, count)`, each read into `next()` (nullptr: stop).
// A buffer given to `take` with a count of 0 was not used.
template <typename Next, typename Take>
PieceState ReadPieceBytes(const std::string& path, Next next, Take take) {
    if (!IsRegularFile(path, /*followLinks=*/false)) {
        return PieceState::Missing;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        // A piece deleted between the check above and this open still counts as Missing.
        return errno == ENOENT ? PieceState::Missing : PieceState::Unreadable;
    }
    try {
        std::int64_t left = file.SizeAtOpen();
        while (left > 0) {
            char* buffer = next();
            if (buffer == nullptr) {
                return PieceState::Unreadable;
            }
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(kCopyBufferSize)));
            std::size_t got = 0;
            try {
                got = file.Read(buffer, want);
            } catch (...) {
                take(buffer, 0);
                throw;
            }
            take(buffer, got);
            if (got == 0) {
                break;
            }
            left -= static_cast<std::int64_t>(got);
        }
        // One byte is asked for past the opening size: a piece opened at 10 bytes that has since
        // grown to 11 leaves the loop with left at 0, but this read gives 1 and the piece is
        // refused. A piece of size 0 takes no buffer and meets only this read.
        char more;
        if (left != 0 || file.Read(&more, 1) != 0) {
            return PieceState::Unreadable;
        }
    } catch (const CFileException&) {
        return PieceState::Unreadable;
    }
    return PieceState::Sound;
}

// The buffers between the reading thread and the hash: each is free, or filled and queued.
class ReadRing {
  public:
    enum class Kind { Bytes, Failed, End };
    struct Filled {
        char* data = nullptr;
        std::size_t count = 0;
        Kind kind = Kind::End;
    };

    ReadRing() {
        for (CopyBuffer& buffer : m_buffers) {
            buffer = MakeCopyBuffer(kCopyBufferSize);
            m_free[m_freeCount++] = buffer.get();
        }
    }

    // A free buffer for the reader, or nullptr once the hash has stopped.
    char* Free() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_freeCount != 0; });
        // Stopping wins over free buffers: the reader gives up at its next request even when some
        // are left.
        return m_stopped ? nullptr : m_free[--m_freeCount];
    }
    void GiveBack(char* buffer) {
        {
            std::lock_guard lock(m_mutex);
            m_free[m_freeCount++] = buffer;
        }
        m_changed.notify_all();
    }
    // Never more entries than buffers and one closing mark: the queue needs no allocation.
    void Put(const Filled& filled) {
        {
            std::lock_guard lock(m_mutex);
            // With the head at 3 and 2 entries queued, the new one goes to (3 + 2) % 5 = 0.
            m_queue[(m_head + m_queued++) % m_queue.size()] = filled;
        }
        m_changed.notify_all();
    }
    Filled Take() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queued != 0; });
        Filled filled = m_queue[m_head];
        m_head = (m_head + 1) % m_queue.size();
        --m_queued;
        return filled;
    }
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

  private:
    static constexpr std::size_t kBuffers = 4;
    std::array<CopyBuffer, kBuffers> m_buffers;
    std::array<char*, kBuffers> m_free{};
    std::size_t m_freeCount = 0;
    std::array<Filled, kBuffers + 1> m_queue{};
    std::size_t m_head = 0, m_queued = 0;
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// `stop` is looked at between pieces only; within a piece, the reading ends early when the ring is
// stopped and Free gives nullptr, which then counts as Failed.
void ReadAhead(const std::vector<std::string>& paths, ReadRing& ring,
               const std::atomic<bool>& stop) {
    ReadRing::Kind end = ReadRing::Kind::End;
    try {
        char* spare = nullptr;  // taken from the ring, not filled
        auto next = [&] {
            char* buffer = spare != nullptr ? spare : ring.Free();
            spare = nullptr;
            return buffer;
        };
        auto take = [&](char* buffer, std::size_t count) {
            if (count == 0) {
                spare = buffer;
            } else {
                ring.Put({buffer, count, ReadRing::Kind::Bytes});
            }
        };
        for (const std::string& path : paths) {
            if (stop) {
                break;
            }
            if (ReadPieceBytes(path, next, take) != PieceState::Sound) {
                end = ReadRing::Kind::Failed;
                break;
            }
        }
    } catch (...) {
        // An exception leaving a thread's function would end the process, so it becomes a mark in
        // the queue.
        end = ReadRing::Kind::Failed;
    }
    // Put on every path: without a closing mark, Take would wait for ever once the filled buffers
    // are used up.
    ring.Put({nullptr, 0, end});
}

}  // namespace

// One buffer is enough, since its bytes are hashed before the next read overwrites them. When the
// result is not Sound, `hash` may already hold part of the piece.
PieceState ReadPiece(const std::string& path, char* buffer, Sha256& hash) {
    return ReadPieceBytes(
        path, [&] { return buffer; },
        [&](char* bytes, std::size_t count) { hash.Update(bytes, count); });
}

bool HashInOrder(const std::vector<std::string>& paths, Sha256& whole,
                 const std::atomic<bool>& stop) {
    ReadRing ring;
    std::thread reader;
    try {
        reader = std::thread([&] { ReadAhead(paths, ring, stop); });
    } catch (const std::system_error&) {
        // No thread to be had: the same stream, read on this one.
        char* buffer = ring.Free();
        for (const std::string& path : paths) {
            if (stop) {
                break;
            }
            if (ReadPiece(path, buffer, whole) != PieceState::Sound) {
                return false;
            }
        }
        return true;
    }
    bool read = true;
    try {
        for (;;) {
            const ReadRing::Filled filled = ring.Take();
            if (filled.kind != ReadRing::Kind::Bytes) {
                read = filled.kind == ReadRing::Kind::End;
                break;
            }
            // Hashed before it is given back, as the reader may refill a returned buffer at once.
            whole.Update(filled.data, filled.count);
            ring.GiveBack(filled.data);
            if (stop) {
                break;  // the whole is no longer needed
            }
        }
    } catch (...) {
        // Stop comes before join: a reader waiting in Free would otherwise never wake, and join
        // would hang.
        ring.Stop();
        reader.join();
        throw;
    }
    // After a break on `stop`, `read` is still true: giving up early is not reported as a failed
    // piece.
    ring.Stop();
    reader.join();
    return read;
}

}  // namespace zelto
