// `zelto-cli settings show` and `settings set`: the stored options by name, read and written
// through the same rules as the settings pages.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_host.h"
#include "settings/option_store.h"

namespace zelto {

struct SettingLine {
    std::string name;   // "Cut.CutSize", "Paste.PastePath", ...
    std::string value;  // as the next job would use it
    bool stored;        // false when the job's default stands in
};

// The seven Cut values and the two Paste values, as the next job would use them. A store that
// is there but cannot be read is said once through `host`.
std::vector<SettingLine> ShowSettings(UiHost& host, const OptionStore& store);

// The text of one line: "Cut.CutSize=1457664 (default)" or "Cut.CutPath=/x/ (stored)".
std::string FormatSettingLine(const SettingLine& line);

enum class SetResult { Stored, Refused, UsageError };

// The report of a save that failed, shared by `settings set` and the settings sheet: two boxes,
// the reason, then the store's path.
void ShowNotStored(UiHost& host, const OptionStore& store);

// Stores NAME=VALUE assignments by the pages' checks, preset and zero-size rules and folder
// tidying, showing the pages' messages through `host`. Only the values named change, all in
// one save, so that other programs saving other values at the same time lose nothing.
// UsageError (with `usageMessage` set, naming the setting) for an unknown name, a malformed
// assignment or a value that fails its check, before anything is written; Refused when the
// store cannot be written (then two boxes: the reason, then the store's path).
SetResult SetSettings(UiHost& host, const OptionStore& store,
                      const std::vector<std::string>& assignments, std::string& usageMessage);

}  // namespace zelto
