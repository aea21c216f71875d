// A few threads kept for a whole recovery run, so that each step (hashing a batch of pieces,
// multiplying a batch of slices into the outputs) spreads over the cores without starting threads
// each time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelto {

// The address space a pool holds back while its threads start, for the work it is to run (the
// recovery files' budget, which recovery_writer.h keeps within it).
inline constexpr std::size_t kWorkerPoolRoom = std::size_t{256} << 20;

class WorkerPool {
  public:
    // `threads` 0: one per core, at most 16. Fewer when the system refuses more (the calling
    // thread always works too).
    explicit WorkerPool(unsigned threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Size() const { return static_cast<unsigned>(m_threads.size()) + 1; }

    // Runs task(0) … task(count - 1) on the pool and the calling thread, and returns when all
    // have ended. The first exception a task throws is thrown again here.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task);

  private:
    void Work();
    void Drain(const std::function<void(std::size_t)>& task);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::size_t m_next = 0, m_count = 0, m_running = 0;
    std::size_t m_generation = 0;
    std::exception_ptr m_error;
    bool m_stop = false;
};

}  // namespace zelto
