// Signals that end the program: the unfinished file of a CReplacingFile goes first, then the
// signal ends the process as it would have; ignored signals stay ignored. Each case runs in a
// child, so the test program's own signals stay as they are.
#include "platform/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/replacing_file.h"
#include "temp_dir.h"
#include "traced_child.h"

namespace zelto {
namespace {

using testing::ListDir;
using testing::TempDir;

bool Ignored(int signal) {
    struct sigaction action {};
    return ::sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
           action.sa_handler == SIG_IGN;
}

// True when something in this program (a sanitizer) handles `signal` before any of ours.
bool HandledAlready(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return (action.sa_flags & SA_SIGINFO) ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

int Wait(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A child that sets the signals up, starts `files` files in `folder`, and waits to be signalled.
pid_t StartHeldChild(const std::string& folder, int files = 1) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        SetUpEndingSignals();
        std::vector<CReplacingFile> started(static_cast<std::size_t>(files));
        for (CReplacingFile& file : started) {
            if (!file.Create(folder, folder + "OUT")) {
                ::_exit(2);
            }
            file.File().Write("part", 4);
        }
        if (::write(ready[1], "r", 1) != 1) {
            ::_exit(3);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    if (child > 0 && ::read(ready[0], &byte, 1) != 1) {
        ::kill(child, SIGKILL);
        Wait(child);
        ::close(ready[0]);
        return -1;
    }
    ::close(ready[0]);
    return child;
}

TEST(EndingSignalsTest, EachRemovesTheUnfinishedFileAndEndsTheProcessAsItWould) {
    const std::vector<int> signals = EndingSignals();
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                       SIGVTALRM, SIGPROF, SIGPIPE, SIGABRT, SIGSEGV, SIGRTMIN, SIGRTMAX}) {
        EXPECT_NE(std::find(signals.begin(), signals.end(), signal), signals.end()) << signal;
    }
    EXPECT_EQ(std::find(signals.begin(), signals.end(), SIGXFSZ), signals.end());

    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const pid_t child = StartHeldChild(dir.Path());
        ASSERT_GT(child, 0);
        ASSERT_EQ(ListDir(dir.Path()).size(), 1u);  // the unfinished file
        ::kill(child, signal);
        const int status = Wait(child);
        if (HandledAlready(signal)) {
            // A sanitizer's handler reports the signal and ends the process its own way.
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        }
        EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
    }
}

// A repair builds many files at once: every one of them goes.
TEST(EndingSignalsTest, EveryUnfinishedFileGoesHoweverMany) {
    TempDir dir;
    const pid_t child = StartHeldChild(dir.Path(), 40);
    ASSERT_GT(child, 0);
    ASSERT_EQ(ListDir(dir.Path()).size(), 40u);
    ::kill(child, SIGTERM);
    const int status = Wait(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
}

// A signal at each call that makes, names or moves the temporary file (its open, the probe's
// link and removal, the link that names an unnamed file at Commit, the rename): the file is
// known to the handler before it exists, so nothing is left but the final file, whole, when
// the rename came first. A signal at the link of the unnamed file left .zelto-….part with all
// its bytes, one at the probe's link an empty one, one at the open of a hidden file that file.
TEST(EndingSignalsTest, ASignalAtEachStepOfTheCommitLeavesNoTemporaryFile) {
    const std::string bytes = testing::PatternBytes(70000, 3);
    for (const auto naming :
         {CReplacingFile::Naming::Hidden, CReplacingFile::Naming::UnnamedWherePossible}) {
        for (const int signal : {SIGTERM, SIGHUP, SIGUSR1}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(::testing::Message() << "naming " << static_cast<int>(naming) << ", "
                                                  << strsignal(signal) << ", step " << step);
                TempDir dir;
                testing::TracedChild child([&] {
                    SetUpEndingSignals();
                    CReplacingFile file;
                    if (!file.Create(dir.Path(), dir / "OUT", naming)) {
                        return 2;
                    }
                    file.File().Write(bytes.data(), bytes.size());
                    return file.Commit() ? 0 : 3;
                });
                int k = 0;
                while (k < step && child.RunToCall({SYS_openat, SYS_linkat, SYS_unlink,
                                                    SYS_unlinkat, SYS_rename, SYS_renameat2})) {
                    ++k;
                }
                const bool ended = k < step;
                if (!ended) {
                    ::kill(child.Pid(), signal);
                }
                const int status = child.Finish();
                const std::vector<std::string> left = ListDir(dir.Path());
                EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"OUT"});
                if (!left.empty()) {
                    EXPECT_TRUE(testing::ReadFileBytes(dir / "OUT") == bytes);
                }
                if (ended) {
                    EXPECT_EQ(left, std::vector<std::string>{"OUT"});  // the run left alone
                    break;
                }
                EXPECT_EQ(status, -1);  // the signal ended it
            }
        }
    }
}

// A signal that whoever started the program ignored stays ignored (a background job of sh is
// not to end on Ctrl-C), and SIGXFSZ is ignored in any case.
TEST(EndingSignalsTest, IgnoredSignalsStayIgnored) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGUSR1, SIG_IGN);
        ::signal(SIGXFSZ, SIG_DFL);
        SetUpEndingSignals();
        SetUpEndingSignals();  // twice changes nothing
        const bool right = Ignored(SIGINT) && Ignored(SIGUSR1) && Ignored(SIGXFSZ) &&
                           !Ignored(SIGTERM) && HandledAlready(SIGTERM);
        ::raise(SIGINT);
        ::raise(SIGUSR1);
        ::_exit(right ? 0 : 1);
    }
    const int status = Wait(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Under a file-size limit a write past it fails with EFBIG, which the programs report as a write
// error, instead of ending them silently.
TEST(EndingSignalsTest, AWritePastTheFileSizeLimitIsAWriteError) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        SetUpEndingSignals();
        const struct rlimit limit { 100, 100 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int result = 4;
        {
            CReplacingFile file;  // removed on the way out
            if (!file.Create(dir.Path(), dir / "OUT")) {
                ::_exit(2);
            }
            try {
                file.File().Write(std::string(200, 'x').data(), 200);
            } catch (const CFileException& error) {
                result = error.Error() == EFBIG ? 0 : 3;
            }
        }
        ::_exit(result);
    }
    const int status = Wait(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
}

// A handler installed before (as a sanitizer's) is called in place of the default ending, after
// the unfinished file is gone.
TEST(EndingSignalsTest, AHandlerInstalledBeforeIsCalledAfterTheFileIsRemoved) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static std::string s_folder;
        static volatile sig_atomic_t s_seen = 0;
        s_folder = dir.Path();
        ::signal(SIGUSR2, [](int) { s_seen = 1; });
        SetUpEndingSignals();
        CReplacingFile file;
        if (!file.Create(dir.Path(), dir / "OUT")) {
            ::_exit(2);
        }
        ::raise(SIGUSR2);
        ::_exit(s_seen && ListDir(s_folder).empty() ? 0 : 1);
    }
    const int status = Wait(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zelto
