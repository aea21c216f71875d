/*
 * Compares what a page showed, what it holds now and what the store held then and holds now, to
 * pick the values a save should write.
 */
#include "settings/page_opening.h"

namespace zelto {

namespace {

// Absence becomes nullopt, so a value added or removed elsewhere also counts as a change.
std::optional<RegValue> Stored(const std::optional<OptionKey>& key, const std::string& name) {
    const RegValue* value = key ? key->Find(name) : nullptr;
    return value ? std::optional<RegValue>(*value) : std::nullopt;
}

const RegValue* Shown(const RegValues& values, const std::string& name) {
    for (const auto& [shownName, value] : values) {
        if (shownName == name) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace

RegValues PageOpening::ToStore(const RegValues& now,
                               const std::optional<OptionKey>& current) const {
    RegValues values;
    for (const auto& [name, value] : now) {
        const RegValue* shown = Shown(m_shown, name);
        const bool untouched = shown && *shown == value;
        // Opened with 1 while the store now has 0: an untouched 1 is left out and the 0 survives,
        // but a 2 entered by the user is written.
        const bool changedElsewhere = Stored(current, name) != Stored(m_read, name);
        if (!(untouched && changedElsewhere)) {
            values.emplace_back(name, value);
        }
    }
    return values;
}

}  // namespace zelto
