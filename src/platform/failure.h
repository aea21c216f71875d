// One failure of a job, as the job hands it to its host: what failed, on which file, and the
// system's reason. The desktop program shows it in its boxes (the sentence, then the path with
// the reason); zelto-cli in one line, "zelto-cli: cannot create '/x.0': Permission denied".
#pragma once

#include <string>

namespace zelto {

class CFileException;

struct Failure {
    // What the job was doing to the file when the system refused, where that is the whole
    // story; None when the sentence says more than the system's refusal.
    enum class Action { None, Open, Create, Read, Write, Close, Remove };

    std::string what{};  // the sentence of the box, in the program's language
    std::string path{};  // the file it is about; empty: none
    int error = 0;       // the system's reason (errno); 0: it gave none
    Action action = Action::None;
};

// A read, write or close error that ended a job.
Failure FailureOf(const CFileException& error);

// The second box of a failure: the path, and the system's reason below it when it gave one;
// empty when there is neither.
std::string FailurePathBox(const Failure& failure);

}  // namespace zelto
