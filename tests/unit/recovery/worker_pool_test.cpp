// The recovery files' worker pool where threads cannot be started: it runs with those it got,
// the calling thread at least, and every task runs once.
#include "recovery/worker_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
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

}  // namespace
}  // namespace zelto::recovery
