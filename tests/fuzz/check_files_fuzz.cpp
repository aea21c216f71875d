// Fuzzes the readers of other tools' check files (.CRC, .sfv, .md5 and .sha256 lines) and the
// look at archivers' signatures, against the properties a join relies on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check_files_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failed = zelto::testing::CheckFileProperties(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failed.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        std::abort();
    }
    return 0;
}
