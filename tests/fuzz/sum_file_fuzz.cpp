// Fuzzes the checksum file reader against the system's sha256sum: every line the reader takes
// must name, as a file, what `sha256sum -c` checks, with the same verdict
// (tests/support/sum_file_check).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sum_file_check.h"
#include "temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zelto::testing::TempDir scratch;
    const std::string broken = zelto::testing::CheckSumFileAgainstSha256sum(
        scratch.Path(), std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "checksum file reader: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
