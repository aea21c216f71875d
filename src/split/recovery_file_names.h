// The names of a set's recovery files: NAME.par2, then NAME.volE+1.par2 for exponents 0 … N−1,
// every number written with the digits of N, as par2 tools name a set's volumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelto {

inline constexpr const char* kRecoveryIndexExtension = ".par2";

// Index file first.
std::vector<std::string> RecoveryFileNames(const std::string& baseName, std::uint32_t count);

}  // namespace zelto
