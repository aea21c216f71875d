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

}  // namespace

void InstallInterruptHandler() {
    g_stopped = std::string("\nzelto-cli: ") + Tr("中断しました。") + "\n";
    struct sigaction old {};
    // Ignored by whoever started us (a background job of sh): it stays ignored.
    if (::sigaction(SIGINT, nullptr, &old) != 0 ||
        (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

bool TakeInterrupt() {
    return g_untaken.exchange(false);
}

bool InterruptWaiting() {
    return g_untaken.load();
}

QuestionScope::QuestionScope() {
    g_asking.store(true);
    g_pending.store(false);
}

QuestionScope::~QuestionScope() {
    g_asking.store(false);
}

}  // namespace zelto::cli
