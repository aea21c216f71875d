// What the signals that end a program do to ours, set once at the start of each program.
#pragma once

#include <vector>

namespace zelto {

// Every signal whose default action ends the process and that a handler can catch: those of
// a user (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, the real-time ones), of timers and
// limits (SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU), of broken pipes and input (SIGPIPE, SIGIO), and
// the ones a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), which a
// kill can send too. SIGXFSZ is not among them: it is ignored (below).
std::vector<int> EndingSignals();

// SIGXFSZ is ignored, so a write past the file-size limit (ulimit -f) fails with EFBIG and is
// reported as any write error, instead of ending the program silently.
// Each of EndingSignals() that whoever started us did not ignore (an ignored one stays ignored,
// as for a background job of sh) first removes the temporary file of every CReplacingFile alive,
// so a restore's unfinished output never stays behind; then the signal ends the process as it
// would have (the same signal in its status, a core where the default makes one). A handler
// installed before this call, as the sanitizers install for the fault signals, is called in
// place of the default ending. The handler is async-signal-safe.
// A program that handles one of them itself (zelto-cli's Ctrl-C) installs that handler after.
void SetUpEndingSignals();

}  // namespace zelto
