/*
 * Turns numbers, sizes and texts into raw registry bytes and back, and keeps a key's values in
 * order with an index by folded name. The readers go through Find and judge the data by its
 * length.
 */
#include "settings/option_store.h"

#include <limits>

#include "settings/reg_file.h"

namespace zelto {

RegValue RegValue::Number(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return RegValue{kRegDword,
                    {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                     static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}};
}

RegValue RegValue::Size(std::int64_t value) {
    // 4294967295 becomes ff ff ff ff, and 4294967296 takes eight bytes. A negative size also takes
    // eight, and ReadSize then refuses it.
    if (value >= 0 && value <= 0xffffffff) {
        return Number(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
    RegValue size{kRegQword, {}};
    for (int k = 0; k < 8; ++k) {
        size.data.push_back(
            static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * k)));
    }
    return size;
}

RegValue RegValue::Text(const std::string& text) {
    RegValue value{kRegSz, std::vector<std::uint8_t>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

std::optional<std::int32_t> OptionKey::ReadNumber(const std::string& name) const {
    const RegValue* value = Find(name);
    // Only exactly four bytes make a number, whatever the stored type says.
    if (!value || value->data.size() != 4) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& d = value->data;
    const std::uint32_t bits = std::uint32_t{d[0]} | std::uint32_t{d[1]} << 8 |
                               std::uint32_t{d[2]} << 16 | std::uint32_t{d[3]} << 24;
    return static_cast<std::int32_t>(bits);
}

std::optional<std::int64_t> OptionKey::ReadSize(const std::string& name) const {
    const RegValue* value = Find(name);
    if (!value || (value->data.size() != 4 && value->data.size() != 8)) {
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    // Starts at the last, most significant byte: 00 3e 16 00 gives 0x163e00, which is 1457664.
    // Testing before the decrement ends the loop at zero without an unsigned wrap.
    for (std::size_t k = value->data.size(); k-- > 0;) {
        bits = bits << 8 | value->data[k];
    }
    if (bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(bits);
}

std::optional<std::string> OptionKey::ReadText(const std::string& name) const {
    const RegValue* value = Find(name);
    if (!value) {
        return std::nullopt;
    }
    std::string text(value->data.begin(), value->data.end());
    // A lone zero byte gives an empty text, not nullopt.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

namespace {

// The name as SameRegName compares it.
std::string Folded(const std::string& name) {
    // Only ASCII letters change, so the bytes of longer UTF-8 characters stay as they are.
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

}  // namespace

void OptionKey::Set(const std::string& name, RegValue value) {
    // The size passed is the place the new entry will take, so the append must follow at once. For
    // a name already present, in whatever ASCII case, the first spelling and position stay and the
    // last value wins.
    const auto [place, added] = m_index.try_emplace(Folded(name), m_values.size());
    if (added) {
        m_values.emplace_back(name, std::move(value));
    } else {
        m_values[place->second].second = std::move(value);
    }
}

// The pointer leads into m_values: a later Set that appends may reallocate the vector and leave it
// dangling.
const RegValue* OptionKey::Find(const std::string& name) const {
    const auto place = m_index.find(Folded(name));
    return place == m_index.end() ? nullptr : &m_values[place->second].second;
}

}  // namespace zelto
