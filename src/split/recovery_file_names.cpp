/*
 * Builds the recovery file names purely as strings, the index first and then the volumes by rising
 * exponent.
 */
#include "split/recovery_file_names.h"

namespace zelto {

namespace {

std::string Padded(std::uint32_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    // Comparing first keeps the unsigned subtraction from wrapping.
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

std::vector<std::string> RecoveryFileNames(const std::string& baseName, std::uint32_t count) {
    std::vector<std::string> names{baseName + kRecoveryIndexExtension};
    // A count of 10 gives width 2, so volumes run from .vol00+01.par2 to .vol09+01.par2.
    const std::size_t width = std::to_string(count).size();
    for (std::uint32_t e = 0; e < count; ++e) {
        names.push_back(baseName + ".vol" + Padded(e, width) + "+" + Padded(1, width) + ".par2");
    }
    return names;
}

}  // namespace zelto
