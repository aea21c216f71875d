#include "settings/option_store.h"

namespace zelto {
// TODO
OptionStore::OptionStore(std::string filePath) : m_path(std::move(filePath)) {}
std::optional<OptionKey> OptionStore::ReadKey(const std::string&) const {
    return std::nullopt;
}
std::optional<std::int32_t> OptionKey::ReadNumber(const std::string&) const {
    return std::nullopt;
}
std::optional<std::string> OptionKey::ReadText(const std::string&) const {
    return std::nullopt;
}
}  // namespace zelto
