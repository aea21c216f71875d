#include "platform/ending_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/replacing_file.h"

namespace zelto {

namespace {

// The dispositions found when the handlers were installed, by signal number.
struct sigaction g_before[_NSIG];

void OnEndingSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    RemoveReplacingFilesNow();
    const struct sigaction& before = g_before[signal];
    if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction) {
        before.sa_sigaction(signal, info, context);
    } else if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL &&
               before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    } else {
        // The signal is blocked while this handler runs: raised again with the default action,
        // it ends the process as soon as the handler returns.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
    }
    errno = savedErrno;
}

}  // namespace

std::vector<int> EndingSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

void SetUpEndingSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction handler {};
    handler.sa_sigaction = OnEndingSignal;
    sigemptyset(&handler.sa_mask);
    // On the sanitizers' alternate stack when they have one, so a stack overflow is still
    // reported; the copy's reads and writes go on after a handler that returns.
    handler.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    for (int signal : EndingSignals()) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 ||
            (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) ||
            ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction == OnEndingSignal)) {
            continue;  // ignored, or set up already
        }
        g_before[signal] = before;
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace zelto
