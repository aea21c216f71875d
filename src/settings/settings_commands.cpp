#include "settings/settings_commands.h"

namespace zelto {
// TODO: placeholder until the settings models land.
std::vector<SettingLine> ShowSettings(const OptionStore&) {
    return {};
}
std::string FormatSettingLine(const SettingLine& line) {
    return line.name + "=" + line.value + (line.stored ? " (stored)" : " (default)");
}
SetResult SetSettings(UiHost&, const OptionStore&, const std::vector<std::string>&,
                      std::string& usageMessage) {
    usageMessage = "not implemented";
    return SetResult::UsageError;
}
}  // namespace zelto
