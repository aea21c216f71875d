// Threads or memory that cannot be had, on demand: a check run in a child that may have only a
// given number of tasks at once (ulimit -u), itself included, or little address space.
#pragma once

#include <sys/resource.h>

#include <functional>

namespace zelto::testing {

// Runs `check` in a child limited to `tasks` tasks and returns the child's exit status: 0 when
// the check held, 1 when it did not, 4 when it threw, -1 when a signal ended the child. As root
// the child first becomes a user id of its own, with no other process to count (root is not
// bound by the limit); otherwise the tasks our user already has count too, so the child gets
// no thread at all whatever `tasks` says.
int ExitStatusUnderTaskLimit(rlim_t tasks, const std::function<bool()>& check);

// The same under a limit of address space (ulimit -v) `room` bytes above what the child has
// mapped when it starts; 2 when no limit could be set.
int ExitStatusUnderAddressLimit(rlim_t room, const std::function<bool()>& check);

}  // namespace zelto::testing
