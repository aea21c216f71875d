// Threads that do a job's background work (hashing, flushing) take no signal: a Ctrl-C or a
// SIGTERM goes to the thread that runs the job, where its handling belongs, and never
// interrupts a worker halfway.
#pragma once

#include <pthread.h>

#include <csignal>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

namespace zelto {

// The stack of a worker thread. The work keeps its buffers on the heap and calls nothing deep:
// the 8 MiB a thread gets by default (the stack limit) is address space held for nothing, and
// under ulimit -v the stacks of the flushing thread and a finished hasher (glibc keeps a
// finished thread's stack for the next one) left too little for the recovery files of a split
// of 30 MB that 25 and 35 MB held. The sanitizers' builds keep the default: they need more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kWorkerStackSize = 0;
#else
inline constexpr std::size_t kWorkerStackSize = std::size_t{1} << 20;
#endif

// Sets the stack size of the threads made while it lives (std::thread takes the process's
// default attributes), and puts the old default back after.
class WorkerStackSize {
  public:
    WorkerStackSize() {
        if (kWorkerStackSize != 0 && pthread_getattr_default_np(&m_old) == 0) {
            pthread_attr_t attr;
            if (pthread_getattr_default_np(&attr) == 0) {
                m_set = pthread_attr_setstacksize(&attr, kWorkerStackSize) == 0 &&
                        pthread_setattr_default_np(&attr) == 0;
                pthread_attr_destroy(&attr);
            }
            if (!m_set) {
                pthread_attr_destroy(&m_old);
            }
        }
    }
    ~WorkerStackSize() {
        if (m_set) {
            pthread_setattr_default_np(&m_old);
            pthread_attr_destroy(&m_old);
        }
    }
    WorkerStackSize(const WorkerStackSize&) = delete;
    WorkerStackSize& operator=(const WorkerStackSize&) = delete;

  private:
    pthread_attr_t m_old;
    bool m_set = false;
};

// A std::thread started with every signal blocked (it inherits the mask while it is made;
// the caller's own mask is as before afterwards) and a stack of kWorkerStackSize. Throws
// std::system_error as std::thread does.
template <class Function>
std::thread StartWorkerThread(Function&& function) {
    static std::mutex mutex;  // one default of the process's at a time
    const std::lock_guard lock(mutex);
    const WorkerStackSize stack;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        std::thread thread(std::forward<Function>(function));
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return thread;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        throw;
    }
}

}  // namespace zelto
