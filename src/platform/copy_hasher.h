// Hashes the bytes of a copy while the copy goes on: each part (a piece) and, if asked, the
// whole stream (the file the pieces make up), each on a thread of its own.
//
// The copy reads into Buffer(), writes the bytes out and hands them over with Add(); the hash
// threads work through the buffers in order behind it. A few buffers take turns, so the copy
// reads the next one while the last ones are hashed, and memory stays fixed whatever the size
// of the file. The copy never waits for a hash except for a free buffer and at Finish().
// Where a thread cannot be started, its hash is taken on the copy's thread, in Add() and
// EndPart(): slower, but the job goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/copy_buffer.h"
#include "platform/sha256.h"

namespace zelto {

class CopyHasher {
  public:
    // Buffers of `bufferSize` bytes; `hashWhole` adds the hash of everything added.
    CopyHasher(std::size_t bufferSize, bool hashWhole);
    // Stops the threads; what was not hashed yet is dropped (an exception may be passing).
    ~CopyHasher();
    CopyHasher(const CopyHasher&) = delete;
    CopyHasher& operator=(const CopyHasher&) = delete;

    // The buffer to read the next bytes into; waits until the hashers are done with it.
    char* Buffer();
    // The first `count` bytes of Buffer() belong to the current part and to the whole.
    void Add(std::size_t count);
    // The current part ends here; its digest follows the earlier parts' in TakePart().
    void EndPart();
    // The digest of the oldest ended part not taken yet, if it is done; never waits.
    std::optional<Sha256Digest> TakePart();
    // The same, waiting for it; nullopt when no ended part is left to take.
    std::optional<Sha256Digest> WaitPart();
    // Waits until everything added is hashed; the digest of the whole (all zero without
    // `hashWhole`). Parts ended before stay to be taken.
    Sha256Digest Finish();

  private:
    static constexpr int kBuffers = 3;
    struct Task {
        int slot;  // -1: the part ends here
    };
    struct Worker {
        Sha256 hash;
        std::deque<Task> tasks;
        bool busy = false;
        std::thread thread;
    };

    void Work(Worker& worker, bool parts);
    // Takes the worker's next task and does it; `lock` holds m_mutex, let go while hashing.
    void RunTask(Worker& worker, bool parts, std::unique_lock<std::mutex>& lock);
    // The tasks of the workers whose thread could not be started, on the caller's thread.
    void RunThreadlessTasks();
    bool Idle(const Worker& worker) const { return worker.tasks.empty() && !worker.busy; }

    std::size_t m_bufferSize;
    CopyBuffer m_buffers[kBuffers];
    std::size_t m_sizes[kBuffers] = {};
    int m_pending[kBuffers] = {};  // hash threads still to read the buffer
    int m_next = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::deque<Sha256Digest> m_partDigests;
    std::vector<std::unique_ptr<Worker>> m_workers;  // the parts' first, then the whole's
};

}  // namespace zelto
