/*
 * Turns a typed piece size into bytes by trying preset labels, then limit names, then digits with
 * an optional suffix. The number is built with overflow tests before each multiplication, and text
 * that fits no form gives nullopt.
 */
#include "settings/size_names.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "settings/split_page_model.h"

namespace zelto {

namespace {

// Texts of different lengths are never equal, so "cd" does not match "cdr".
bool SameNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The multiplier of a suffix as GNU split reads it, or 0 for none it knows.
std::int64_t SuffixUnit(std::string_view suffix) {
    if (suffix.empty()) {
        return 1;
    }
    static constexpr std::string_view kLetters = "KMGT";
    // The letter's position fixes the power: K is 0, M is 1, G is 2 and T is 3.
    const auto letter = kLetters.find(static_cast<char>(std::toupper(suffix[0])));
    if (letter == std::string_view::npos) {
        return 0;
    }
    const std::string_view rest = suffix.substr(1);
    const bool decimal = SameNoCase(rest, "B");
    if (!rest.empty() && !decimal && !SameNoCase(rest, "iB")) {
        return 0;
    }
    std::int64_t unit = 1;
    // Runs once more than the position, so "MB" gives 1000 * 1000 = 1000000 and "M" or "MiB" gives
    // 1024 * 1024 = 1048576.
    for (std::size_t k = 0; k <= letter; ++k) {
        unit *= decimal ? 1000 : 1024;
    }
    return unit;
}

}  // namespace

std::optional<std::int64_t> SizeFromText(std::string_view text) {
    for (const SizePreset& preset : kSizePresets) {
        if (SameNoCase(text, preset.label)) {
            return preset.size;
        }
    }
    for (const SizeName& name : kSizeNames) {
        if (SameNoCase(text, name.name)) {
            return name.bytes;
        }
    }
    // With no other character the search returns npos, which min turns into the full length.
    // "1.5G" leaves ".5G" as its suffix and is refused.
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    const std::int64_t unit = SuffixUnit(text.substr(digits));
    if (digits == 0 || unit == 0) {
        return std::nullopt;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : text.substr(0, digits)) {
        // Leaves room for any next digit, so the step below cannot overflow.
        if (value > (kMax - 9) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // Dividing avoids overflowing in the test itself: 8388607T passes and 8388608T is refused.
    if (value > kMax / unit) {
        return std::nullopt;
    }
    return value * unit;
}

}  // namespace zelto
