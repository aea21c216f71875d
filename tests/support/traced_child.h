// A forked child held at chosen system calls (ptrace), so that a test can make two processes
// interleave exactly where it wants, or end one at every step of what it does, with no timing
// involved.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelto::testing {

struct CallFault;
struct CallTrace;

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
    // Runs the child to its end as TraceToEnd below does (from its start: before any other
    // step), and waits for it.
    CallTrace TraceToEnd(const CallFault& fault);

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

// One system call of a traced process, as its tracer saw it.
struct TracedCall {
    // The calls a test looks at, whatever their form on this architecture (rename, renameat and
    // renameat2 are all Rename; read and pread64 are both Read).
    enum class Kind {
        Other,
        Open,
        Read,
        Write,
        Close,
        Fsync,
        Fdatasync,
        Syncfs,
        Rename,
        Link,
        Unlink
    };
    Kind kind = Kind::Other;
    long number = -1;  // as the architecture numbers it (SYS_...)
    pid_t thread = 0;
    std::uint64_t args[6] = {};
    // The file the call is about: the one open at its descriptor, or its first path, made
    // absolute; `target` is the new name of a rename or a link. With the device and the inode
    // of that file at the call's entry (0 when there was none), which follow a file from an
    // unnamed one to its name and through a rename.
    std::string path;
    std::string target;
    dev_t device = 0;
    ino_t inode = 0;
    long result = 0;  // as returned: -errno on failure
    bool injected = false;

    bool SameFile(dev_t otherDevice, ino_t otherInode) const {
        return inode != 0 && inode == otherInode && device == otherDevice;
    }
};

// Calls made to fail: of the calls `matches` takes, the first `skip` go through, the `count`
// after them fail with `error` (count -1: every one from there). The call is not made: at its
// entry its number is replaced by one that does nothing, and at its exit the result is -error.
// With `afterCall`, the call is made and its result replaced; `matches` then sees the result,
// so that, say, only the read that finds the end of a file fails.
struct CallFault {
    std::function<bool(const TracedCall&)> matches;
    int error = EIO;
    int skip = 0;
    int count = 1;
    bool afterCall = false;
};

struct CallTrace {
    int status = -1;  // the wait status of the process's end
    std::vector<TracedCall> calls;
    int injected = 0;  // how many calls the fault made fail
};

// For a child of ours that stopped itself under ptrace before its exec (PTRACE_TRACEME, then
// SIGSTOP): runs it to its end, every thread of it traced, records each system call and makes
// fail those `fault` takes. The child has been waited for then. No other child of the caller
// may end meanwhile (the tracer waits for any, as a new thread is not known before it stops).
CallTrace TraceToEnd(pid_t pid, const CallFault& fault = {});

}  // namespace zelto::testing
