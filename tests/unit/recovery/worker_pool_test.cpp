// The recovery files' worker pool where threads cannot be started: it runs with those it got,
// the calling thread at least, and every task runs once.
#include "recovery/worker_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "task_limit.h"

namespace zelto::recovery {
namespace {

TEST(WorkerPoolTest, RunsEveryTaskWithTheThreadsThatCouldBeStarted) {
    struct Case {
        rlim_t tasks;
        unsigned size;  // the pool's threads, the caller's included (as root, see the limit)
    } cases[] = {{1, 1}, {3, 3}};
    for (const Case& c : cases) {
        auto everyTaskOnce = [&] {
            WorkerPool pool(8);
            std::vector<std::atomic<int>> runs(100);
            pool.Run(runs.size(), [&](std::size_t k) { ++runs[k]; });
            for (const auto& count : runs) {
                if (count != 1) {
                    return false;
                }
            }
            return pool.Size() == c.size || ::geteuid() != 0;
        };
        EXPECT_EQ(testing::ExitStatusUnderTaskLimit(c.tasks, everyTaskOnce), 0)
            << c.tasks << " tasks";
    }
}

// A Ctrl-C or a SIGTERM is the job's thread's to handle: the pool's own threads take none.
TEST(WorkerPoolTest, ItsThreadsTakeNoSignal) {
    WorkerPool pool(4);
    std::mutex mutex;
    std::set<std::thread::id> open;  // threads of the pool, not the caller's, with a signal open
    std::set<std::thread::id> seen;
    const std::thread::id caller = std::this_thread::get_id();
    pool.Run(64, [&](std::size_t) {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // every thread gets tasks
        std::lock_guard lock(mutex);
        if (std::this_thread::get_id() != caller) {
            seen.insert(std::this_thread::get_id());
            for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
                if (!sigismember(&mask, signal)) {
                    open.insert(std::this_thread::get_id());
                }
            }
        }
    });
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(open.empty());
}

}  // namespace
}  // namespace zelto::recovery
