/*
 * Builds the names of a set's recovery files and recognises them again. The test accepts numbers
 * of any width, so it also matches names built for another count.
 */
#include "set/recovery_file_names.h"

namespace zelto {

namespace {

std::string Padded(std::uint32_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    // The comparison comes first because the unsigned subtraction would wrap for a value wider
    // than `width`.
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool IsRecoveryFileName(const std::string& baseName, std::string_view name) {
    if (!name.starts_with(baseName)) {
        return false;
    }
    std::string_view rest = name.substr(baseName.size());
    if (rest == kRecoveryIndexExtension) {
        return true;
    }
    constexpr std::string_view kVol = ".vol";
    constexpr std::string_view kPar2 = ".par2";
    if (!rest.starts_with(kVol) || !rest.ends_with(kPar2)) {
        return false;
    }
    rest = rest.substr(kVol.size(), rest.size() - kVol.size() - kPar2.size());
    // The split is at the first '+'; a second one falls into the right part, which IsDigits then
    // refuses, as it does an empty part.
    const std::size_t plus = rest.find('+');
    return plus != std::string_view::npos && IsDigits(rest.substr(0, plus)) &&
           IsDigits(rest.substr(plus + 1));
}

std::vector<std::string> RecoveryFileNames(const std::string& baseName, std::uint32_t count) {
    std::vector<std::string> names{baseName + kRecoveryIndexExtension};
    // The width is the count's, not the last exponent's: 10 gives vol00+01 to vol09+01. A count of
    // 0 leaves the index name alone.
    const std::size_t width = std::to_string(count).size();
    for (std::uint32_t e = 0; e < count; ++e) {
        names.push_back(baseName + ".vol" + Padded(e, width) + "+" + Padded(1, width) + ".par2");
    }
    return names;
}

}  // namespace zelto
