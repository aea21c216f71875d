/*
 * Passes the settings commands on to the front end: showing formats each setting in the order
 * ShowSettings returns it, while storing hands back SetSettings' result and usageMessage
 * untouched.
 */
#include "app/settings_job.h"

namespace zelto {

std::vector<std::string> ExecuteShowSettings(UiHost& host, const OptionStore& store) {
    std::vector<std::string> lines;
    for (const SettingLine& line : ShowSettings(host, store)) {
        lines.push_back(FormatSettingLine(line));
    }
    return lines;
}

SetResult ExecuteSetSettings(UiHost& host, const OptionStore& store,
                             const std::vector<std::string>& assignments,
                             std::string& usageMessage) {
    return SetSettings(host, store, assignments, usageMessage);
}

}  // namespace zelto
