#include "platform/worker_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/address_room.h"
#include "platform/worker_thread.h"

namespace zelto {

namespace {

// Address space held back while the threads start: as much as the work on the pool may use
// (the recovery files' budget; a verify needs far less). Each thread's stack takes 8 MiB of it,
// so under a limit of address space (ulimit -v) a pool that started threads until the next one
// failed left nothing for the work's own buffers, and the job failed for want of memory where
// fewer threads would have done it. A pool that cannot hold this much back starts none.
constexpr std::size_t kRoomForTheWork = kWorkerPoolRoom;

}  // namespace

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) {
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    }
    const AddressRoom room(kRoomForTheWork);
    if (!room.Held()) {
        threads = 1;
    }
    for (unsigned i = 1; i < threads; ++i) {
        try {
            // With every signal blocked, as the job's other background threads: a Ctrl-C or a
            // SIGTERM is the job's thread's to handle.
            m_threads.push_back(StartWorkerThread([this] { Work(); }));
        } catch (const std::system_error&) {
            break;  // no more to be had (ulimit -u): the threads started and the caller's do it
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void WorkerPool::Drain(const std::function<void(std::size_t)>& task) {
    std::unique_lock lock(m_mutex);
    while (m_next < m_count) {
        const std::size_t index = m_next++;
        lock.unlock();
        try {
            task(index);
        } catch (...) {
            lock.lock();
            if (!m_error) {
                m_error = std::current_exception();
            }
            m_next = m_count;  // the rest is not started
            continue;
        }
        lock.lock();
    }
}

void WorkerPool::Work() {
    std::size_t seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* task = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) {
                return;
            }
            seen = m_generation;
            task = m_task;
            if (task == nullptr) {
                continue;  // woke after that run had ended
            }
            ++m_running;
        }
        Drain(*task);
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_done.notify_all();
    }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_next = 0;
        m_count = count;
        m_error = nullptr;
        ++m_generation;
    }
    if (count > 1) {
        m_wake.notify_all();
    }
    Drain(task);
    std::exception_ptr error;
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_running == 0; });
        m_task = nullptr;
        error = m_error;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace zelto
