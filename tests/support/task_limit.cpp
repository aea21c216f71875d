/*
 * Both limit functions fork, lower a resource limit in the child alone, run the check there and
 * turn the child's end into the returned status, so the caller's own limits stay as they were. A
 * failed fork gives -2, before any child exists. Setup failures and a throwing check leave the
 * child with codes above 1, apart from the check's own 0 or 1.
 */
#include "task_limit.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace zelto::testing {

namespace {

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The address space this process has mapped, from /proc (VmSize, in KiB).
rlim_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmSize:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

}  // namespace

int ExitStatusUnderTaskLimit(rlim_t tasks, const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -2;
    }
    if (child == 0) {
        if (::geteuid() == 0) {
            // Taken from the pid so that children running at once do not share a count: pid 1234
            // becomes user 401234.
            const uid_t alone = 400000 + static_cast<uid_t>(::getpid());
            // Groups and group id go first, since after setuid the child may no longer change
            // them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(alone) != 0 || ::setuid(alone) != 0) {
                ::_exit(2);
            }
        } else {
            tasks = 0;
        }
        const struct rlimit limit { tasks, tasks };
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0) {
            ::_exit(3);
        }
        // No exit handlers: the leak check at exit would need a thread.
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(4);
        }
    }
    return WaitFor(child);
}

int ExitStatusUnderAddressLimit(rlim_t room, const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -2;
    }
    if (child == 0) {
        const rlim_t mapped = MappedBytes();
        const struct rlimit limit { mapped + room, mapped + room };
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(2);
        }
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(4);
        }
    }
    return WaitFor(child);
}

}  // namespace zelto::testing
