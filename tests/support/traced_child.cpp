/*
 * Runs a child under ptrace and holds it at the entry of chosen system calls, so that a test can
 * act at that exact point. TracedChild forks its own child, while HoldAtCall takes over one that
 * is already set to be traced and stops itself. Both step with RunTracedToNextCall, and the child
 * then runs free after Finish or ReleaseHeld, or dies in Kill. ptrace binds a tracee to one
 * tracing thread, so these calls must come from the thread that started the child.
 */
#include "traced_child.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zelto::testing {

namespace {

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// Options for a tracee stopped at its start: system-call stops told apart from signals, an
// exec reported as an event instead of a SIGTRAP for it, and no tracee left if we end.
void SetTraceOptions(pid_t pid) {
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
}

}  // namespace

long RunTracedToNextCall(pid_t pid) {
    if (pid < 0) {
        return -1;
    }
    // A signal that stops the child reaches it only if the next resume passes it on. It is cleared
    // after that resume so that it is delivered once.
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
        deliver = 0;
        const int status = WaitFor(pid);
        // This also catches a failed wait: the low byte of -1 is 0xff, while a stopped status has
        // 0x7f there.
        if (!WIFSTOPPED(status)) {
            return -1;
        }
        const int stop = WSTOPSIG(status);
        // With PTRACE_O_TRACESYSGOOD a system-call stop shows as SIGTRAP with bit 7 set, 5 | 128 =
        // 133, which a plain SIGTRAP does not.
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
            // Each call can stop the child on entry and again on exit. Only the entry is returned,
            // when the call has not been carried out yet.
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                return static_cast<long>(info.entry.nr);
            }
        } else if ((status >> 16) == 0 && stop != SIGSTOP) {
            deliver = stop;  // a signal for the child, not a ptrace event or its first stop
        }
    }
}

bool HoldAtCall(pid_t pid, std::initializer_list<long> numbers) {
    if (!WIFSTOPPED(WaitFor(pid))) {  // its own SIGSTOP before the exec
        return false;
    }
    SetTraceOptions(pid);
    for (;;) {
        const long call = RunTracedToNextCall(pid);
        if (call < 0) {
            return false;
        }
        if (std::find(numbers.begin(), numbers.end(), call) != numbers.end()) {
            return true;
        }
    }
}

void ReleaseHeld(pid_t pid) {
    ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
}

TracedChild::TracedChild(const std::function<int()>& body) {
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        // Stopping itself here gives the parent the chance to set the trace options before the
        // body runs.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0) {
            ::_exit(127);
        }
        ::_exit(body());
    }
    const int status = WaitFor(m_pid);
    if (!WIFSTOPPED(status)) {
        m_pid = -1;
        throw std::runtime_error("the traced child did not stop");
    }
    SetTraceOptions(m_pid);
}

TracedChild::~TracedChild() {
    Kill();
}

long TracedChild::RunToNextCall() {
    const long call = RunTracedToNextCall(m_pid);
    if (call < 0) {
        m_pid = -1;  // ended, and waited for
    }
    return call;
}

// A child already held at a call first goes on from there, so a second RunToCall with the same
// number finds the next such call.
bool TracedChild::RunToCall(std::initializer_list<long> numbers) {
    for (;;) {
        const long call = RunToNextCall();
        if (call < 0) {
            return false;
        }
        if (std::find(numbers.begin(), numbers.end(), call) != numbers.end()) {
            return true;
        }
    }
}

int TracedChild::Finish() {
    if (m_pid < 0) {
        return -1;
    }
    ::ptrace(PTRACE_DETACH, m_pid, nullptr, 0);
    // Once detached, the child carries out the call it was held at and runs untraced to its end,
    // so this waits as long as the body takes.
    const int status = WaitFor(m_pid);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TracedChild::Kill() {
    // Besides making a repeated Kill harmless, this keeps -1 from reaching kill, where it would
    // mean every process we may signal.
    if (m_pid < 0) {
        return;
    }
    ::kill(m_pid, SIGKILL);
    WaitFor(m_pid);
    m_pid = -1;
}

// Polls /proc about once a millisecond, with no time limit, until the process sleeps in the given
// call; false means it has ended or its state cannot be read.
bool WaitUntilAsleepIn(pid_t pid, long number) {
    const std::string proc = "/proc/" + std::to_string(pid);
    for (;;) {
        // The state is the field after the name, which is in parentheses.
        std::ifstream statFile(proc + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        // The name may itself hold parentheses, so the last one counts: in "12 (a) b) S" the state
        // is two characters after it.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) {
            return false;
        }
        const char state = stat[close + 2];
        if (state == 'Z' || state == 'X') {
            return false;
        }
        std::ifstream callFile(proc + "/syscall");
        long call = -2;
        // Sleeping alone could be in another call, so the number must match too. For a process
        // that is not blocked the file holds the word "running", the extraction fails and the loop
        // tries again.
        if (state == 'S' && callFile >> call && call == number) {
            return true;
        }
        ::usleep(1000);
    }
}

}  // namespace zelto::testing
