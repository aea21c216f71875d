// Names written into the files that travel to Windows machines (the batch file and the
// restore list): checked, then converted to CP932.
#pragma once

#include <optional>
#include <string>

#include "platform/ui_host.h"

namespace zelto {

enum class TravelFile { BatchFile, RestoreList };

// The CP932 form of a UTF-8 file name, or nullopt after a clear box (then the name's own box)
// when the name cannot travel in that file: a control character, a character CP932 lacks, a
// backslash or colon in the CP932 form (both files name bare files; the yen sign is 0x5C there),
// and for a batch file also one of " < > | * ?, which the command interpreter would act on, or
// a name Windows keeps for a device (CON, NUL, COM1, ... before the first dot).
std::optional<std::string> TravelName(UiHost& host, const std::string& name, TravelFile file);

// Why `name` cannot travel in `file` (the Japanese text of the refusal, for Tr), or nullptr when
// it can. The same rules as TravelName, without the boxes.
const char* TravelNameRefusal(const std::string& name, TravelFile file);

// The name as a restore list (or a batch file on Windows) gives it back: the UTF-8 name turned
// into CP932 and back. A few characters come back as others (U+301C WAVE DASH as U+FF5E
// FULLWIDTH TILDE, U+2212 MINUS SIGN as U+FF0D, and so on); the pieces carry this form, so that
// every name in the batch file and the list finds its file. A name that cannot travel (CP932
// cannot express it, or its CP932 form holds \ or :, as "¥" does) is returned unchanged: the
// batch file and the list are left out of its set.
std::string TravelForm(const std::string& name);

}  // namespace zelto
