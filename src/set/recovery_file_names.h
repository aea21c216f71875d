// The names of a set's recovery files: NAME.par2, then NAME.volE+1.par2 for exponents 0 … N−1,
// every number written with the digits of N, as par2 tools name a set's volumes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

inline constexpr const char* kRecoveryIndexExtension = ".par2";

// Index file first.
std::vector<std::string> RecoveryFileNames(const std::string& baseName, std::uint32_t count);

// Whether `name` is NAME.par2 or NAME.volE+C.par2 for any numbers: the recovery files a split
// of any count may have left beside its pieces.
bool IsRecoveryFileName(const std::string& baseName, std::string_view name);

}  // namespace zelto
