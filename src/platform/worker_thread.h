// Threads that do a job's background work (hashing, flushing) take no signal: a Ctrl-C or a
// SIGTERM goes to the thread that runs the job, where its handling belongs, and never
// interrupts a worker halfway.
#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace zelto {

// A std::thread started with every signal blocked (it inherits the mask while it is made;
// the caller's own mask is as before afterwards). Throws std::system_error as std::thread does.
template <class Function>
std::thread StartWorkerThread(Function&& function) {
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
