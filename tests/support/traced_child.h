// A forked child held at chosen system calls (ptrace), so that a test can make two processes
// interleave exactly where it wants, or end one at every step of what it does, with no timing
// involved.
#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>

namespace zelto::testing {

class TracedChild {
  public:
    // Forks; the child stops before `body` runs and exits with its result.
    explicit TracedChild(const std::function<int()>& body);
    // Kills the child if it is still there.
    ~TracedChild();
    TracedChild(const TracedChild&) = delete;
    TracedChild& operator=(const TracedChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // Runs the child to the entry of its next system call, where it is held: the call's number,
    // or -1 when the child ended first.
    long RunToNextCall();
    // The same, up to the next call of one of `numbers`. False when the child ended first.
    bool RunToCall(std::initializer_list<long> numbers);
    // Lets the child go on untraced and waits for its end: its exit status, or -1 when a
    // signal ended it.
    int Finish();
    // Ends the child with SIGKILL where it is held.
    void Kill();

  private:
    pid_t m_pid = -1;
};

// For a child of ours that stopped itself under ptrace before its exec (PTRACE_TRACEME, then
// SIGSTOP): runs it to the entry of its next system call of one of `numbers` and holds it there.
// False when it ended first; it has then been waited for.
bool HoldAtCall(pid_t pid, std::initializer_list<long> numbers);
// Lets a child held by HoldAtCall go on untraced; the caller waits for it as before.
void ReleaseHeld(pid_t pid);
// One step of either: the number of the next system call entered, or -1 once the child ended.
long RunTracedToNextCall(pid_t pid);

// Waits until the process `pid` (a child of ours, not yet waited for) sleeps in the system call
// `number`, or has ended: true in the first case.
bool WaitUntilAsleepIn(pid_t pid, long number);

}  // namespace zelto::testing
