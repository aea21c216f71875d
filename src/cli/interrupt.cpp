#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/replacing_file.h"

namespace zelto::cli {

namespace {

// Lock-free atomics are safe to touch from the handler.
std::atomic<bool> g_untaken{false};  // raised, not yet handed to a progress window
std::atomic<bool> g_pending{false};  // raised, not yet answered by a question
std::atomic<bool> g_asking{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr char kStopped[] = "\nzelto-cli: 中断しました。\n";

void OnInterrupt(int) {
    if (g_asking.load() || g_pending.load()) {
        // What was written stays as far as it got, but a restore's unfinished file goes: the
        // file of its name stays as it was.
        zelto::RemoveReplacingFilesNow();
        ssize_t ignored = ::write(STDERR_FILENO, kStopped, sizeof kStopped - 1);
        (void)ignored;
        ::_exit(1);
    }
    g_pending.store(true);
    g_untaken.store(true);
}

}  // namespace

void InstallInterruptHandler() {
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

QuestionScope::QuestionScope() {
    g_asking.store(true);
    g_pending.store(false);
}

QuestionScope::~QuestionScope() {
    g_asking.store(false);
}

}  // namespace zelto::cli
