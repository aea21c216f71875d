/*
 * Drives forked children through ptrace, one system-call stop at a time. A child first stops
 * itself with SIGSTOP; once that stop has been waited for, it is either run from call entry to
 * call entry and held there, or followed with its threads to its end while calls are recorded and
 * chosen ones made to fail. The recording loop expects a child still at its first stop. In the
 * class a process id of -1 means the child has ended and been waited for, so the destructor leaves
 * it alone.
 */
#include "traced_child.h"

#include <elf.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace zelto::testing {

namespace {

// A failed wait gives -1, which the wait macros read as neither stopped nor exited, so callers
// treat it as a child that is gone.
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
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
        // Cleared once passed on, or the same signal would be delivered again at the next resume.
        deliver = 0;
        const int status = WaitFor(pid);
        if (!WIFSTOPPED(status)) {
            return -1;
        }
        const int stop = WSTOPSIG(status);
        // Entry and exit both stop with this value (5 | 128 = 133). Only an entry returns, so from
        // a held entry the exit of that same call is passed over.
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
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
        // Tracing has to be on before the stop: the parent's wait does not report the stop of an
        // untraced child and would hang. If either step fails, the parent sees the exit instead
        // and throws.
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

// The call found has not been made yet. Asking again for the same number finds its next
// occurrence, as the held one is resumed first.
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
    const int status = WaitFor(m_pid);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The wait reaps the child and -1 marks it gone, so a later Kill or the destructor cannot hit a
// process that has since taken the same id.
void TracedChild::Kill() {
    if (m_pid < 0) {
        return;
    }
    ::kill(m_pid, SIGKILL);
    WaitFor(m_pid);
    m_pid = -1;
}

bool WaitUntilAsleepIn(pid_t pid, long number) {
    const std::string proc = "/proc/" + std::to_string(pid);
    for (;;) {
        // The state is the field after the name, which is in parentheses.
        std::ifstream statFile(proc + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        // The name may hold parentheses itself, so the last one counts: in "7 (a) b) S 1" it is at
        // index 7 and the state at 9.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) {
            return false;
        }
        const char state = stat[close + 2];
        // A child that ended stays a zombie until it is waited for, so without this test the loop
        // would go on for ever.
        if (state == 'Z' || state == 'X') {
            return false;
        }
        std::ifstream callFile(proc + "/syscall");
        long call = -2;
        // The file starts with a number only while the process is blocked; otherwise it says
        // "running", the extraction fails and the loop looks again a millisecond later.
        if (state == 'S' && callFile >> call && call == number) {
            return true;
        }
        ::usleep(1000);
    }
}

namespace {

using Kind = TracedCall::Kind;

// Where a call keeps what it is about: a descriptor, or a folder descriptor and a path (-1: the
// working folder), and the new name of a rename or a link.
struct CallShape {
    long number;
    Kind kind;
    int fdArg = -1;
    int dirArg = -1;
    int pathArg = -1;
    int targetDirArg = -1;
    int targetArg = -1;
};

// The numbers are argument positions: descriptor, folder, path, new folder, new name. The
// renameat2 row has no descriptor, the old name in args[0] and args[1], the new one in args[2] and
// args[3]. Each row needs a descriptor or a path position, as Describe falls back to the path. For
// copy_file_range it is the output descriptor.
constexpr CallShape kShapes[] = {
    {SYS_openat, Kind::Open, -1, 0, 1},
    {SYS_read, Kind::Read, 0},
    {SYS_pread64, Kind::Read, 0},
    {SYS_readv, Kind::Read, 0},
    {SYS_preadv, Kind::Read, 0},
    {SYS_write, Kind::Write, 0},
    {SYS_pwrite64, Kind::Write, 0},
    {SYS_writev, Kind::Write, 0},
    {SYS_pwritev, Kind::Write, 0},
    {SYS_copy_file_range, Kind::Write, 2},
    {SYS_close, Kind::Close, 0},
    {SYS_fsync, Kind::Fsync, 0},
    {SYS_fdatasync, Kind::Fdatasync, 0},
    {SYS_syncfs, Kind::Syncfs, 0},
#ifdef SYS_renameat  // which a new architecture leaves to renameat2
    {SYS_renameat, Kind::Rename, -1, 0, 1, 2, 3},
#endif
    {SYS_renameat2, Kind::Rename, -1, 0, 1, 2, 3},
    {SYS_linkat, Kind::Link, -1, 0, 1, 2, 3},
    {SYS_unlinkat, Kind::Unlink, -1, 0, 1},
#ifdef SYS_fstat
    {SYS_fstat, Kind::Other, 0},
#endif
    {SYS_ftruncate, Kind::Other, 0},
    {SYS_fallocate, Kind::Other, 0},
    {SYS_sync_file_range, Kind::Other, 0},
    {SYS_ioctl, Kind::Other, 0},
#ifdef SYS_open  // the older forms, which x86_64 still has and aarch64 never had
    {SYS_open, Kind::Open, -1, -1, 0},
    {SYS_rename, Kind::Rename, -1, -1, 0, -1, 1},
    {SYS_link, Kind::Link, -1, -1, 0, -1, 1},
    {SYS_unlink, Kind::Unlink, -1, -1, 0},
#endif
};

std::string ReadLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

std::string ReadString(pid_t thread, std::uint64_t address) {
    std::string text;
    char chunk[256];
    while (text.size() < PATH_MAX) {
        // Rebuilt at full size each round, so the one-byte fallback lasts for one round only. A
        // string whose zero is the last byte before an unmapped page can thus be finished byte by
        // byte; if even one byte cannot be read, what was gathered is returned.
        iovec local{chunk, sizeof chunk};
        iovec remote{reinterpret_cast<void*>(address + text.size()), sizeof chunk};
        const ssize_t got = ::process_vm_readv(thread, &local, 1, &remote, 1, 0);
        if (got <= 0) {
            // The string may end just before a page that is not there.
            remote.iov_len = 1;
            local.iov_len = 1;
            if (::process_vm_readv(thread, &local, 1, &remote, 1, 0) != 1) {
                break;
            }
        }
        const std::size_t length = got > 0 ? static_cast<std::size_t>(got) : 1;
        const std::string_view part(chunk, length);
        const std::size_t end = part.find('\0');
        text += part.substr(0, end);
        if (end != std::string_view::npos) {
            break;
        }
    }
    return text;
}

std::string FdLink(pid_t process, long fd) {
    return "/proc/" + std::to_string(process) + "/fd/" + std::to_string(fd);
}

// `path` as the tracee means it, absolute: its /proc/self is the tracee's.
std::string Absolute(pid_t process, long dirFd, const std::string& path) {
    if (path.starts_with("/proc/self/")) {
        return "/proc/" + std::to_string(process) + path.substr(5);
    }
    if (path.starts_with("/")) {
        return path;
    }
    // The argument comes as a 64-bit register value, in which AT_FDCWD (-100) may appear as
    // 0xffffff9c; narrowed to int it is -100 again. An empty path stands for the folder descriptor
    // itself.
    const std::string base =
        ReadLink(static_cast<int>(dirFd) == AT_FDCWD ? "/proc/" + std::to_string(process) + "/cwd"
                                                     : FdLink(process, dirFd));
    return path.empty() ? base : base + "/" + path;
}

// A clone of a range (a reflink copy) writes its target as a write does.
bool Clones(const TracedCall& call) {
    return call.number == SYS_ioctl && (call.args[1] == FICLONE || call.args[1] == FICLONERANGE);
}

// Runs at the call's entry, while a file about to be closed, renamed or unlinked is still found
// under its old descriptor or name. A call without a row keeps the kind Other and empty paths.
void Describe(pid_t process, TracedCall& call) {
    const CallShape* shape = nullptr;
    for (const CallShape& s : kShapes) {
        if (s.number == call.number) {
            shape = &s;
        }
    }
    if (!shape) {
        return;
    }
    call.kind = Clones(call) ? Kind::Write : shape->kind;
    std::string file;  // what stat looks at: a descriptor's link leads to its file
    if (shape->fdArg >= 0) {
        file = FdLink(process, static_cast<long>(call.args[shape->fdArg]));
        call.path = ReadLink(file);
    } else {
        const long dir =
            shape->dirArg >= 0 ? static_cast<long>(call.args[shape->dirArg]) : AT_FDCWD;
        file = Absolute(process, dir, ReadString(call.thread, call.args[shape->pathArg]));
        call.path = file.starts_with("/proc/") ? ReadLink(file) : file;
        if (shape->targetArg >= 0) {
            const long targetDir = shape->targetDirArg >= 0
                                       ? static_cast<long>(call.args[shape->targetDirArg])
                                       : AT_FDCWD;
            call.target =
                Absolute(process, targetDir, ReadString(call.thread, call.args[shape->targetArg]));
        }
    }
    struct stat status {};
    // Fails for a file that an open is about to create; device and inode then stay 0, which
    // SameFile never matches.
    if (::stat(file.c_str(), &status) == 0) {
        call.device = status.st_dev;
        call.inode = status.st_ino;
    }
}

// The registers of a call held at its entry or exit: its number, and its result.
#if defined(__x86_64__)
void SetCallNumber(pid_t thread, long number) {
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    ::ptrace(PTRACE_GETREGSET, thread, NT_PRSTATUS, &io);
    // The kernel takes the call number from orig_rax. With -1 no call is made, yet the exit stop
    // still comes, and the result is set there.
    regs.orig_rax = static_cast<unsigned long long>(number);
    ::ptrace(PTRACE_SETREGSET, thread, NT_PRSTATUS, &io);
}
void SetCallResult(pid_t thread, long result) {
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    ::ptrace(PTRACE_GETREGSET, thread, NT_PRSTATUS, &io);
    // A negative error number, such as -5 for EIO, is what the C library turns into -1 and errno.
    regs.rax = static_cast<unsigned long long>(result);
    ::ptrace(PTRACE_SETREGSET, thread, NT_PRSTATUS, &io);
}
#elif defined(__aarch64__)
void SetCallNumber(pid_t thread, long number) {
    // Here the number has a register set of its own, one int wide, so nothing has to be read
    // first.
    int value = static_cast<int>(number);
    iovec io{&value, sizeof value};
    ::ptrace(PTRACE_SETREGSET, thread, NT_ARM_SYSTEM_CALL, &io);
}
void SetCallResult(pid_t thread, long result) {
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    ::ptrace(PTRACE_GETREGSET, thread, NT_PRSTATUS, &io);
    regs.regs[0] = static_cast<unsigned long long>(result);
    ::ptrace(PTRACE_SETREGSET, thread, NT_PRSTATUS, &io);
}
#else
#error "the tracer knows the registers of x86_64 and aarch64 only"
#endif

}  // namespace

namespace {

// TraceToEnd for a child stopped at its start, its stop waited for.
CallTrace TraceStopped(pid_t pid, const CallFault& fault) {
    CallTrace trace;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE);
    // Per thread, the call it is in: its index in the record, or -1 between calls.
    std::map<pid_t, long> inCall;
    std::map<pid_t, bool> failing;
    int matched = 0;
    auto take = [&](const TracedCall& call) {
        if (!fault.matches || !fault.matches(call)) {
            return false;
        }
        // The count is shared by all threads and rises with each match, so a call may be offered
        // only once, at its entry or its exit. With skip 2 and count 1 the third match fails (3 >
        // 2, 3 <= 3) and the fourth goes through.
        ++matched;
        return matched > fault.skip && (fault.count < 0 || matched <= fault.skip + fault.count);
    };
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, 0);
    for (;;) {
        int status = 0;
        // Any thread may be the next to stop; __WALL also covers those made by clone, which a
        // plain wait may leave out.
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) {
            if (errno == EINTR) {
                continue;
            }
            return trace;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            inCall.erase(thread);
            // Another thread's end only clears its state. The first thread's is reported after the
            // others are gone, so the record is complete by then.
            if (thread == pid) {
                trace.status = status;
                return trace;
            }
            continue;
        }
        int deliver = 0;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info);
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                TracedCall call;
                call.number = static_cast<long>(info.entry.nr);
                call.thread = thread;
                std::copy(std::begin(info.entry.args), std::end(info.entry.args), call.args);
                Describe(pid, call);
                // With afterCall the match is left to the exit, which keeps each call from being
                // counted twice.
                failing[thread] = !fault.afterCall && take(call);
                if (failing[thread]) {
                    SetCallNumber(thread, -1);
                }
                // An index, not a pointer, as another thread's push_back may move the records
                // during this call. A call that never returns, such as exit_group, has no exit
                // stop and keeps the result 0.
                inCall[thread] = static_cast<long>(trace.calls.size());
                trace.calls.push_back(std::move(call));
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && inCall.contains(thread) &&
                       inCall[thread] >= 0) {
                TracedCall& call = trace.calls[static_cast<std::size_t>(inCall[thread])];
                // Stored before the match, because with afterCall `matches` decides on the real
                // result.
                call.result = static_cast<long>(info.exit.rval);
                if (failing[thread] || (fault.afterCall && take(call))) {
                    call.result = -fault.error;
                    call.injected = true;
                    ++trace.injected;
                    SetCallResult(thread, call.result);
                }
                failing[thread] = false;
                inCall[thread] = -1;
            }
        } else if ((status >> 16) == 0 && stop != SIGSTOP) {
            deliver = stop;  // a signal for the child, not a ptrace event or a thread's first stop
        }
        ::ptrace(PTRACE_SYSCALL, thread, nullptr, deliver);
    }
}

}  // namespace

CallTrace TraceToEnd(pid_t pid, const CallFault& fault) {
    if (!WIFSTOPPED(WaitFor(pid))) {  // its own SIGSTOP before the exec
        return {};
    }
    return TraceStopped(pid, fault);
}

CallTrace TracedChild::TraceToEnd(const CallFault& fault) {
    CallTrace trace = TraceStopped(m_pid, fault);
    m_pid = -1;  // ended, and waited for
    return trace;
}

}  // namespace zelto::testing
