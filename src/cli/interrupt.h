// Ctrl-C for zelto-cli: the first press raises the cancel request that the progress window sees
// between pieces, just like its Cancel button; a press while a question waits for its answer,
// or while an earlier request is still waiting to be seen, ends the program at once.
#pragma once

namespace zelto::cli {

// Installs the SIGINT handler (with SA_RESTART, so the copy's reads and writes go on), unless
// whoever started us ignored SIGINT. The other signals are SetUpEndingSignals()'s.
void InstallInterruptHandler();

// True once for each Ctrl-C that no progress window has taken yet.
bool TakeInterrupt();
// Whether there is one, leaving it for TakeInterrupt.
bool InterruptWaiting();

// Marks the time a question waits for its answer. A Ctrl-C then stops the program: the question
// blocks, so a deferred request could not be seen before it is answered. Asking also ends the
// "request pending" state, so the next Ctrl-C after a question is a fresh first one.
class QuestionScope {
  public:
    QuestionScope();
    ~QuestionScope();
    QuestionScope(const QuestionScope&) = delete;
    QuestionScope& operator=(const QuestionScope&) = delete;
};

}  // namespace zelto::cli
