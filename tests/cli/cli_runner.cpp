/*
 * Runs zelto-cli as a child process in a given folder and hands back its exit status with what it
 * wrote to stdout and stderr. RunCli starts a CliProcess and waits for it at once; a caller that
 * has to act on the child while it runs holds the object and calls Wait itself. The program's path
 * is a global that has to be set before the first run, which main does from its first argument.
 * Ended collects the outputs and also fails the test on a sanitizer's report.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "temp_dir.h"

namespace zelto::testing {

namespace {

std::string g_cliPath;
int g_runs = 0;  // each run's output files have names of their own, so runs may overlap

// The exit statuses the test environment gives AddressSanitizer (and its LeakSanitizer) and
// UndefinedBehaviorSanitizer (tests/CMakeLists.txt), and the lines of their reports.
constexpr int kSanitizerStatuses[] = {86, 87};
constexpr std::string_view kSanitizerReports[] = {
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "runtime error:",
    "UndefinedBehaviorSanitizer",
};

// For the forked child only: a failure leaves by _exit, so the test program's exit handlers and
// buffered output are not run a second time.
void Redirect(const std::string& path, int flags, int target) {
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0 || ::dup2(fd, target) < 0) {
        ::_exit(127);
    }
    ::close(fd);
}

}  // namespace

void SetCliPath(std::string path) {
    // Absolute, since each run starts in its own folder.
    g_cliPath = std::filesystem::absolute(path).string();
}

const std::string& CliPath() {
    return g_cliPath;
}

// workDir must end in '/', since names are appended as they are: "/tmp/t/" gives
// "/tmp/t/.cli-out.0".
CliProcess::CliProcess(const std::string& workDir, const std::vector<std::string>& args,
                       const CliStart& start)
    : m_outPath(workDir + ".cli-out." + std::to_string(g_runs)),
      m_errPath(workDir + ".cli-err." + std::to_string(g_runs)) {
    ++g_runs;
    if (g_cliPath.empty()) {
        throw std::runtime_error("the path of zelto-cli was not given");
    }
    std::vector<char*> argv;
    argv.push_back(g_cliPath.data());
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const std::string config = workDir + ".config";

    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("HOME", workDir.c_str(), 1);
        ::setenv("LANGUAGE", start.language, 1);
        ::signal(SIGINT, SIG_DFL);
        Redirect("/dev/null", O_RDONLY, STDIN_FILENO);
        Redirect(m_outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        Redirect(m_errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        // A pipe with no reader left: writes to stderr fail with EPIPE, which they would not while
        // ends[0] stayed open.
        if (start.brokenErr) {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
                ::_exit(127);
            }
            ::close(ends[0]);
            ::close(ends[1]);
        }
        if (::chdir(workDir.c_str()) != 0) {
            ::_exit(127);
        }
        // Closed only after the redirections, so the output files exist for Ended to read, though
        // empty.
        if (start.closeIn) {
            ::close(STDIN_FILENO);
        }
        if (start.closeOut) {
            ::close(STDOUT_FILENO);
        }
        if (start.closeErr) {
            ::close(STDERR_FILENO);
        }
        if (start.fileSizeLimit != 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            // The limit is in bytes and holds for the redirected output files too.
            const struct rlimit limit { start.fileSizeLimit, start.fileSizeLimit };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(127);
            }
        }
        if (start.addressSpace != 0) {
            const struct rlimit limit { start.addressSpace, start.addressSpace };
            if (::setrlimit(RLIMIT_AS, &limit) != 0) {
                ::_exit(127);
            }
        }
        if (start.taskLimit != 0) {
            // Root is not bound by the limit; and the leak check at exit needs a thread.
            const uid_t alone = 400000 + static_cast<uid_t>(::getpid());
            // The user id goes last, because without root the groups can no longer be changed. The
            // limit counts tasks per user, so an id of its own (pid 1234 gives 401234) counts this
            // child alone.
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(alone) != 0 || ::setuid(alone) != 0)) {
                ::_exit(127);
            }
            const struct rlimit limit { start.taskLimit, start.taskLimit };
            if (::setrlimit(RLIMIT_NPROC, &limit) != 0) {
                ::_exit(127);
            }
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        }
        if (start.traced) {
            // LeakSanitizer cannot look at a process under ptrace; the test detaches before
            // the end, but the check at exit is skipped for safety.
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            // The child stops here until its tracer continues it. waitpid reports a traced child's
            // stops too, so the tracer must detach before Wait, which would take a stop for the
            // end.
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0) {
                ::_exit(127);
            }
        }
        if (start.openFiles > 0) {
            // Only the three standard descriptors, whatever the test program inherited.
            ::closefrom(3);
            // The limit is one above the highest descriptor allowed: 8 leaves 3 to 7 for the
            // program.
            const rlimit limit{static_cast<rlim_t>(start.openFiles),
                               static_cast<rlim_t>(start.openFiles)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                ::_exit(127);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

// A child nobody waited for is killed and reaped, and its output files removed.
CliProcess::~CliProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        Wait();
    }
}

CliResult CliProcess::Wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    return Ended(status);
}

// Takes the raw status of waitpid. m_pid is cleared so that the destructor cannot kill a process
// that was given the same number later. A child ended by a signal has status -1.
CliResult CliProcess::Ended(int status) {
    CliResult result;
    m_pid = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(m_outPath);
    result.err = ReadFileBytes(m_errPath);
    ::unlink(m_outPath.c_str());
    ::unlink(m_errPath.c_str());
    ExpectNoSanitizerReport(WIFEXITED(status) ? WEXITSTATUS(status) : -1, result.err);
    return result;
}

CliResult RunCli(const std::string& workDir, const std::vector<std::string>& args,
                 const CliStart& start) {
    CliProcess process(workDir, args, start);
    return process.Wait();
}

// The text is searched as well as the status, since a report may be printed by a run that ends
// with another status.
void ExpectNoSanitizerReport(int status, const std::string& output) {
    for (int sanitizerStatus : kSanitizerStatuses) {
        EXPECT_NE(status, sanitizerStatus) << "zelto-cli ended with a sanitizer report:\n"
                                           << output;
    }
    for (std::string_view report : kSanitizerReports) {
        EXPECT_EQ(output.find(report), std::string::npos)
            << "zelto-cli printed a sanitizer report:\n"
            << output;
    }
}

}  // namespace zelto::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has taken its own flags out of argv, so the path is first even after
    // --gtest_filter.
    if (argc > 1) {
        zelto::testing::SetCliPath(argv[1]);
    }
    return RUN_ALL_TESTS();
}
