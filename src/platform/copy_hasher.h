// Hashes the bytes of a copy while the copy goes on: each part (a piece) and, if asked, the
// whole stream (the file the pieces make up), with the kinds of digest asked for each (SHA-256
// for Zelto's own sets; CRC-32 and MD5 too for other tools' check files).
//
// The copy puts the bytes it has written into Space() and hands them over with Add(); parts
// end with EndPart(). The bytes go into a ring of slots; a slot is handed to the hash threads
// when it is full (or when a result is waited for), so a run of many small pieces costs one
// hand-over per slot, not per piece, and the copy runs up to a whole ring ahead: it waits
// only when every slot is still being hashed, and at Finish(). Each hash (the parts', the
// whole's) has a thread of its own and works through the slots in order; another reader of
// the copied bytes would be one more cursor over the same ring.
//
// On a machine with one processor, or when no thread can be started, the hashes are taken at
// Add() on the copy's own thread, with the same results.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/digests.h"

namespace zelto {

class CopyHasher {
  public:
    // Slots of `slotSize` bytes; the parts get the digests of `parts`, everything added those of
    // `whole` (none: the whole is not hashed). With no kinds for the parts but some for the
    // whole, the parts are not hashed at all: no thread for them, and no digests to take.
    // `threads` false hashes on the copy's thread.
    CopyHasher(std::size_t slotSize, DigestKinds parts, DigestKinds whole,
               bool threads = MoreThanOneProcessor());
    // SHA-256 for the parts and, with `hashWhole`, for everything added.
    CopyHasher(std::size_t slotSize, bool hashWhole, bool threads = MoreThanOneProcessor());
    // Stops the threads; what was not hashed yet is dropped (an exception may be passing).
    ~CopyHasher();
    CopyHasher(const CopyHasher&) = delete;
    CopyHasher& operator=(const CopyHasher&) = delete;

    // Room for the next `count` bytes (at most the slot size), contiguous; may wait for a slot
    // the hashers still read.
    char* Space(std::size_t count);
    // The first `count` bytes of the last Space() belong to the current part and the whole.
    void Add(std::size_t count);
    // The current part ends here; its digest follows the earlier parts' in TakePart().
    void EndPart();
    // The digest of the oldest ended part not taken yet, if it is done; never waits. Throws
    // what a hash thread could not do (no memory), as WaitPart and Finish do.
    std::optional<Digests> TakePart();
    // The same, waiting for it; nullopt when no ended part is left to take.
    std::optional<Digests> WaitPart();
    // Waits until everything added is hashed; the digests of the whole (all zero without
    // them). Parts ended before stay to be taken.
    Digests Finish();

    static bool MoreThanOneProcessor();

  private:
    static constexpr int kSlots = 8;
    static constexpr std::uint64_t kWakeReadersAt = kSlots / 2;
    static constexpr std::size_t kMaxPartsPerSlot = 1024;
    struct Slot {
        CopyBuffer bytes;
        std::size_t size = 0;
        std::vector<std::size_t> partEnds;  // offsets in the slot where parts end
    };
    enum Reader { kParts, kWhole };

    void Work(Reader reader);
    void Read(Reader reader, const Slot& slot);
    // Hands the slot being filled to the readers (if it holds anything) and starts the next.
    void Publish();
    bool AllRead() const;
    std::uint64_t MinRead() const;
    // Waits until every reader is done with the first `slots` slots.
    void WaitForReaders(std::uint64_t slots);
    void WakeReaders();
    void FreeSpareSlots();

    std::size_t m_slotSize;
    bool m_hashParts;
    bool m_hashWhole;
    bool m_threaded = false;
    Slot m_slots[kSlots];
    StreamDigests m_partHash;
    StreamDigests m_wholeHash;

    // The counters move without the lock; the lock is taken only to sleep and to wake, and
    // for the digests.
    std::mutex m_mutex;
    std::condition_variable m_forReaders;
    std::condition_variable m_forCopy;
    bool m_stop = false;
    std::uint64_t m_filling = 0;                   // the slot being filled, counted from the start
    std::atomic<std::uint64_t> m_published{0};     // slots handed to the readers
    std::atomic<std::uint64_t> m_read[2] = {};     // slots each reader is done with
    std::atomic<std::uint64_t> m_copyWaitsFor{0};  // the copy sleeps until readers are this far
    std::atomic<int> m_readersAsleep{0};
    std::atomic<std::uint64_t> m_digestsDone{0};  // part digests put into m_partDigests
    std::uint64_t m_digestsTaken = 0;
    std::deque<Digests> m_partDigests;
    std::vector<std::thread> m_threads;
    // A hash thread's failure, thrown on the copy's thread by TakePart, WaitPart and Finish.
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_error;
    void ThrowIfFailed();
};

}  // namespace zelto
