/*
 * Runs a shell command with a pipe as its standard input. Start builds the environment and spawns
 * the shell, Write feeds the pipe, and Finish closes it and then collects the wait status, which
 * WaitStatusText turns into words. The process id and the pipe's write end are the shared state,
 * with -1 meaning none. The write end can go earlier than the process, when the command stops
 * reading.
 */
#include "platform/command_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/numbers.h"
#include "text/catalogue.h"

extern char** environ;

namespace zelto {

CommandPipe::~CommandPipe() {
    if (m_pid > 0) {
        Finish();
    }
}

bool CommandPipe::Start(const std::string& command, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
    int ends[2];
    // Close-on-exec keeps the write end out of the command, which would otherwise hold its own
    // input open and never see its end. The dup2 copy on standard input does not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    // This process's environment with the given values in place of any of the same name.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : environment) {
            // The "=" makes the whole name match: FILE replaces "FILE=a" but leaves "FILENAME=b".
            replaced = replaced || text.starts_with(name + "=");
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : environment) {
        entries.emplace_back(name).append("=").append(value);
    }
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    for (std::string& entry : entries) {
        // These pointers go into the strings of `entries`, which must not grow or change until the
        // spawn has returned.
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // Signals this process ignores (SIGPIPE) or blocks are the command's own again.
    sigset_t all, none;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // posix_spawn takes the arguments as char*: copies of our own to hand it.
    std::string sh = "sh", dashC = "-c";
    std::string text = command;  // NOLINT(performance-unnecessary-copy-initialization)
    char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
    const int error = posix_spawn(&m_pid, "/bin/sh", &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (error != 0) {
        ::close(ends[1]);
        // A failed spawn may leave the id unspecified, and the destructor would wait for whatever
        // it held.
        m_pid = -1;
        // posix_spawn returns its error instead of setting errno; set after the close, which could
        // overwrite it.
        errno = error;
        return false;
    }
    m_fd = ends[1];
    m_name = name;
    return true;
}

void CommandPipe::Write(const void* buffer, std::size_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n >= 0) {
            bytes += n;
            count -= static_cast<std::size_t>(n);
        } else if (errno == EPIPE) {
            ::close(m_fd);
            // Ends this loop and turns later writes into no-ops, while the process is still there
            // for Finish to wait for.
            m_fd = -1;
        } else if (errno != EINTR) {
            throw CFileException(m_name, CFileException::Operation::Write, errno);
        }
    }
}

int CommandPipe::Finish() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // Closing comes before waiting: a command that reads to the end of its input would
        // otherwise never exit.
        m_fd = -1;
    }
    int status = 0;
    // Only an interrupted wait is repeated; with no process the loop is skipped and the status
    // stays 0.
    while (m_pid > 0 && ::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

std::string WaitStatusText(int status) {
    if (WIFSIGNALED(status)) {
        return Format(Tr("シグナル %1"), {Itoa(WTERMSIG(status))});
    }
    // The exit code sits above the low byte: status 0x0300 gives 3, while a plain 9 is signal 9.
    return Format(Tr("終了ステータス %1"), {Itoa(WEXITSTATUS(status))});
}

}  // namespace zelto
