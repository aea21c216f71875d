/*
 * Turns a thrown CFileException into a Failure, and shows a Failure as one or two message boxes.
 * FailureOf splits what FileErrorMessage joins: sentence, path and errno travel separately, and
 * FailurePathBox puts the last two together again for the second box.
 */
#include "platform/failure.h"

#include "platform/file.h"
#include "platform/ui_host.h"

namespace zelto {

Failure FailureOf(const CFileException& error) {
    Failure failure{.what = {}, .path = error.Path(), .error = error.Error()};
    // A create that runs out of descriptors also arrives as Open, so Create is never set here.
    switch (error.GetOperation()) {
        case CFileException::Operation::Open:
            failure.action = Failure::Action::Open;
            break;
        case CFileException::Operation::Read:
            failure.action = Failure::Action::Read;
            break;
        case CFileException::Operation::Write:
            failure.action = Failure::Action::Write;
            break;
        case CFileException::Operation::Close:
            failure.action = Failure::Action::Close;
            break;
    }
    // The sentence of the box the front ends showed for it alone, without its path and reason.
    const std::string message = FileErrorMessage(error);
    // The sentence comes before the path, so the first newline ends it even if the path contains
    // one.
    failure.what = message.substr(0, message.find('\n'));
    return failure;
}

std::string FailurePathBox(const Failure& failure) {
    if (failure.error == 0) {
        return failure.path;
    }
    const std::string reason = "(" + ErrnoReason(failure.error) + ")";
    return failure.path.empty() ? reason : failure.path + "\n" + reason;
}

void UiHost::ShowFailure(const Failure& failure) {
    ShowMessage(*this, failure.what);
    // With neither path nor errno the second box would be empty.
    if (!failure.path.empty() || failure.error != 0) {
        ShowMessage(*this, FailurePathBox(failure));
    }
}

}  // namespace zelto
