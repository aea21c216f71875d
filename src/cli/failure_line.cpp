/*
 * Builds the one line that tells of a failed job. FailureLine prefers a fixed text for the refused
 * action and otherwise trims the failure's own sentence through MessagePart, then adds the
 * system's reason when there is an error number.
 */
#include "cli/failure_line.h"

#include <cctype>

#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "platform/file.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto::cli {

namespace {

// The system's refusal of an action, %1 the quoted file.
const char* ActionText(Failure::Action action) {
    // These are catalogue texts not yet translated; FailureLine passes them through Tr. Null means
    // there is no action to name.
    switch (action) {
        case Failure::Action::Open:
            return "%1 を開けません";
        case Failure::Action::Create:
            return "%1 を作成できません";
        case Failure::Action::Read:
            return "%1 を読み込めません";
        case Failure::Action::Write:
            return "%1 に書き込めません";
        case Failure::Action::Close:
            return "%1 を閉じられません";
        case Failure::Action::Remove:
            return "%1 を削除できません";
        case Failure::Action::None:
            break;
    }
    return nullptr;
}

}  // namespace

std::string MessagePart(std::string_view sentence, bool nameFollows) {
    std::string part(sentence);
    if (part.ends_with(":")) {
        part.pop_back();
    }
    // One sentence loses its full stop; more than one keep theirs, unless a name follows.
    constexpr std::string_view kJapaneseStop = "。";  // untranslated: a full stop
    // A Japanese stop before the very end means several sentences: in "A。B。", 8 bytes long, it is
    // found at 1, before 5. When there is none, find gives npos, which is never less than the
    // right side.
    const bool several = part.find(". ") != std::string::npos ||
                         part.find(kJapaneseStop) < part.size() - kJapaneseStop.size();
    for (std::string_view stop : {std::string_view("."), kJapaneseStop}) {
        if ((nameFollows || !several) && part.ends_with(stop)) {
            part.resize(part.size() - stop.size());
            break;
        }
    }
    // "Cannot ..." but not "SHA-256 ..." or "PAR2 ...": a capital before a small letter.
    if (CurrentLanguage() == Language::English && part.size() >= 2 &&
        std::isupper(static_cast<unsigned char>(part[0])) &&
        std::islower(static_cast<unsigned char>(part[1]))) {
        part[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
    }
    return part;
}

std::string FailureLine(const Failure& failure) {
    std::string line = std::string(kProgramName) + ": ";
    const char* action = ActionText(failure.action);
    // The action text needs both a file and an error number; lacking either, the failure's own
    // sentence is used.
    if (action != nullptr && failure.error != 0 && !failure.path.empty()) {
        line += Format(Tr(action), {QuotedName(failure.path)});
    } else if (failure.path.empty()) {
        line += MessagePart(failure.what, false);
    } else {
        line += MessagePart(failure.what, true) + ": " + QuotedName(failure.path);
    }
    if (failure.error != 0) {
        line += ": " + ErrnoReason(failure.error);
    }
    return line;
}

}  // namespace zelto::cli
