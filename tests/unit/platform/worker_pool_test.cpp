// The recovery files' worker pool where threads cannot be started: it runs with those it got,
// the calling thread at least, and every task runs once; and where the threads' stacks would
// take the address space the work itself needs.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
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

// Under a limit of address space (ulimit -v) 48 MiB above what the process has mapped, a pool
// asked for 16 threads (8 MiB of stack each) and then 24 MiB for the work's buffers: the pool
// must leave that room, with fewer threads, rather than take it all and fail the work.
TEST(WorkerPoolTest, LeavesRoomForTheWorkUnderAnAddressSpaceLimit) {
    const int status = testing::ExitStatusUnderAddressLimit(48u << 20, [] {
        WorkerPool pool(16);
        constexpr std::size_t kWork = 24u << 20;
        std::unique_ptr<char[]> work(new char[kWork]);
        std::atomic<int> ran{0};
        pool.Run(64, [&](std::size_t k) {
            std::memset(work.get() + k * (kWork / 64), 1, kWork / 64);
            ++ran;
        });
        return ran == 64;
    });
    EXPECT_EQ(status, 0) << "2: no limit set, 4: out of memory, 1: the run failed";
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
