// `settings show` and `settings set`, started here as every other job is: the front end shows
// the lines, or the stored result.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_host.h"
#include "settings/option_store.h"
#include "settings/settings_commands.h"

namespace zelto {

// One line for each value, as the next job would use it: "Cut.CutSize=1457664 (default)".
std::vector<std::string> ExecuteShowSettings(UiHost& host, const OptionStore& store);

// Stores NAME=VALUE assignments by the settings sheet's rules (SetSettings).
SetResult ExecuteSetSettings(UiHost& host, const OptionStore& store,
                             const std::vector<std::string>& assignments,
                             std::string& usageMessage);

}  // namespace zelto
