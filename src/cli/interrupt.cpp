#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/replacing_file.h"
#include "text/catalogue.h"

namespace zelto::cli {

namespace {

// Lock-free atomics are safe to touch from the handler.
std::atomic<bool> g_untaken{false};  // raised, not yet handed to a progress window
std::atomic<bool> g_pending{false};  // raised, not yet answered by a question
std::atomic<bool> g_asking{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The line the handler writes, chosen before the handler is installed.
std::string g_stopped;

void OnInterrupt(int) {
    if (g_asking.load() || g_pending.load()) {
        // What was written stays as far as it got, but a restore's unfinished file goes: the
        // file of its name stays as it was.
        zelto::RemoveReplacingFilesNow();
        ssize_t ignored = ::write(STDERR_FILENO, g_stopped.data(), g_stopped.size());
        (void)ignored;
        ::_exit(1);
    }
    g_pending.store(true);
    g_untaken.store(true);
}

// SIGTERM, SIGHUP (a closed terminal) and SIGQUIT (Ctrl-\) end the program as they always did, but
// a restore's unfinished file goes first, so the folder is as it was before the run.
void OnTermination(int signal) {
    zelto::RemoveReplacingFilesNow();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void InstallInterruptHandler() {
    g_stopped = std::string("\nzelto-cli: ") + Tr("中断しました。") + "\n";
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    struct sigaction termination {};
    termination.sa_handler = OnTermination;
    sigemptyset(&termination.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        // A signal ignored by whoever started us stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
            ::sigaction(signal, &termination, nullptr);
        }
    }
}

bool TakeInterrupt() {
    return g_untaken.exchange(false);
}

QuestionScope::QuestionScope() {
    g_asking.store(true);
    g_pending.store(false);
}

QuestionScope::~QuestionScope() {
    g_asking.store(false);
}

}  // namespace zelto::cli
