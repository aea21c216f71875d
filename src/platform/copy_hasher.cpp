#include "platform/copy_hasher.h"

#include <sched.h>

#include <system_error>

#include "platform/worker_thread.h"

namespace zelto {

bool CopyHasher::MoreThanOneProcessor() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set) > 1;
    }
    return std::thread::hardware_concurrency() > 1;
}

CopyHasher::CopyHasher(std::size_t slotSize, bool hashWhole, bool threads)
    : CopyHasher(slotSize, DigestKinds::Of(DigestKind::Sha256),
                 hashWhole ? DigestKinds::Of(DigestKind::Sha256) : DigestKinds(), threads) {}

CopyHasher::CopyHasher(std::size_t slotSize, DigestKinds parts, DigestKinds whole, bool threads)
    : m_slotSize(slotSize),
      m_hashParts(!parts.Empty() || whole.Empty()),
      m_hashWhole(!whole.Empty()),
      m_partHash(parts),
      m_wholeHash(whole) {
    for (Slot& slot : m_slots) {
        slot.bytes = MakeCopyBuffer(slotSize);
    }
    if (!threads) {
        FreeSpareSlots();
        return;
    }
    try {
        if (m_hashParts) {
            m_threads.push_back(StartWorkerThread([this] { Work(kParts); }));
        }
        if (m_hashWhole) {
            m_threads.push_back(StartWorkerThread([this] { Work(kWhole); }));
        }
        m_threaded = true;
    } catch (const std::system_error&) {
        // No thread to spare (a process limit, no memory for a stack): the copy's thread
        // hashes, and the one that may have started leaves again.
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_forReaders.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
        m_stop = false;
        FreeSpareSlots();
    }
}

void CopyHasher::FreeSpareSlots() {
    // Hashing at Add() needs the first slot only.
    for (int k = 1; k < kSlots; ++k) {
        m_slots[k].bytes.reset();
    }
}

CopyHasher::~CopyHasher() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_forReaders.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void CopyHasher::Read(Reader reader, const Slot& slot) {
    if (reader == kWhole) {
        m_wholeHash.Update(slot.bytes.get(), slot.size);
        return;
    }
    std::size_t at = 0;
    std::vector<Digests> digests;
    for (std::size_t end : slot.partEnds) {
        m_partHash.Update(slot.bytes.get() + at, end - at);
        digests.push_back(m_partHash.Final());
        at = end;
    }
    m_partHash.Update(slot.bytes.get() + at, slot.size - at);
    if (!digests.empty()) {
        std::lock_guard lock(m_mutex);
        m_partDigests.insert(m_partDigests.end(), digests.begin(), digests.end());
        m_digestsDone += digests.size();
    }
}

void CopyHasher::Work(Reader reader) {
    for (;;) {
        const std::uint64_t next = m_read[reader].load();
        if (next == m_published.load()) {
            std::unique_lock lock(m_mutex);
            ++m_readersAsleep;
            m_forReaders.wait(lock, [&] { return m_stop || next < m_published.load(); });
            --m_readersAsleep;
            if (m_stop) {
                return;
            }
            continue;
        }
        // What fails here (no memory for the digests) is thrown on the copy's thread; the
        // slots still count as read, so the copy never waits for them.
        if (!m_failed.load()) {
            try {
                Read(reader, m_slots[next % kSlots]);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                if (!m_error) {
                    m_error = std::current_exception();
                }
                m_failed.store(true);
            }
        }
        m_read[reader].store(next + 1);
        // The copy is woken only when what it waits for is there, not for every slot.
        const std::uint64_t wanted = m_copyWaitsFor.load();
        if (wanted != 0 && MinRead() >= wanted) {
            std::lock_guard lock(m_mutex);
            m_forCopy.notify_all();
        }
    }
}

std::uint64_t CopyHasher::MinRead() const {
    if (!m_hashParts) {
        return m_read[kWhole].load();
    }
    return m_hashWhole ? std::min(m_read[kParts].load(), m_read[kWhole].load())
                       : m_read[kParts].load();
}

bool CopyHasher::AllRead() const {
    return MinRead() == m_published.load();
}

void CopyHasher::WakeReaders() {
    if (m_readersAsleep.load() != 0) {
        std::lock_guard lock(m_mutex);
        m_forReaders.notify_all();
    }
}

void CopyHasher::WaitForReaders(std::uint64_t slots) {
    if (MinRead() >= slots) {
        return;
    }
    WakeReaders();  // they may be asleep with slots to read
    std::unique_lock lock(m_mutex);
    m_copyWaitsFor.store(slots);
    m_forCopy.wait(lock, [&] { return MinRead() >= slots; });
    m_copyWaitsFor.store(0);
}

void CopyHasher::Publish() {
    Slot& current = m_slots[m_filling % kSlots];
    if (current.size == 0 && current.partEnds.empty()) {
        return;
    }
    m_published.store(++m_filling);
    // Readers asleep are woken when a few slots wait for them, not for each one.
    if (m_filling - MinRead() >= kWakeReadersAt) {
        WakeReaders();
    }
    // The next slot must have been read by every reader before it is filled again. When the
    // copy has to wait for that, it waits until half the ring is free, so that it and the
    // readers do not hand single slots back and forth.
    if (m_filling >= kSlots && MinRead() < m_filling - kSlots + 1) {
        WaitForReaders(m_filling - kSlots / 2 + 1);
    }
    Slot& next = m_slots[m_filling % kSlots];
    next.size = 0;
    next.partEnds.clear();
}

char* CopyHasher::Space(std::size_t count) {
    if (!m_threaded) {
        return m_slots[0].bytes.get();
    }
    Slot* slot = &m_slots[m_filling % kSlots];
    if (slot->size + count > m_slotSize) {
        Publish();
        slot = &m_slots[m_filling % kSlots];
    }
    return slot->bytes.get() + slot->size;
}

void CopyHasher::Add(std::size_t count) {
    if (!m_threaded) {
        m_partHash.Update(m_slots[0].bytes.get(), count);
        if (m_hashWhole) {
            m_wholeHash.Update(m_slots[0].bytes.get(), count);
        }
        return;
    }
    m_slots[m_filling % kSlots].size += count;
}

void CopyHasher::EndPart() {
    if (!m_hashParts) {
        return;
    }
    if (!m_threaded) {
        m_partDigests.push_back(m_partHash.Final());
        ++m_digestsDone;
        return;
    }
    Slot& slot = m_slots[m_filling % kSlots];
    slot.partEnds.push_back(slot.size);
    // Tiny parts (a million one-byte pieces) would fill a slot with more part ends than
    // bytes: it goes to the readers early, and the ends held stay few.
    if (slot.partEnds.size() >= kMaxPartsPerSlot) {
        Publish();
    }
}

void CopyHasher::ThrowIfFailed() {
    if (m_failed.load()) {
        std::lock_guard lock(m_mutex);
        std::rethrow_exception(m_error);
    }
}

std::optional<Digests> CopyHasher::TakePart() {
    ThrowIfFailed();
    if (m_digestsTaken == m_digestsDone.load()) {
        return std::nullopt;  // without the lock: the usual answer while a run goes on
    }
    std::lock_guard lock(m_mutex);
    Digests digest = m_partDigests.front();
    m_partDigests.pop_front();
    ++m_digestsTaken;
    return digest;
}

std::optional<Digests> CopyHasher::WaitPart() {
    if (!m_hashParts) {
        return std::nullopt;
    }
    if (m_threaded && m_digestsTaken == m_digestsDone.load()) {
        Publish();
        WaitForReaders(m_published.load());
    }
    return TakePart();
}

Digests CopyHasher::Finish() {
    if (m_threaded) {
        Publish();
        WaitForReaders(m_published.load());
    }
    ThrowIfFailed();
    // Every reader is done and asleep, so the whole's hash is ours now.
    if (!m_hashWhole) {
        return {};
    }
    return m_wholeHash.Final();
}

}  // namespace zelto
