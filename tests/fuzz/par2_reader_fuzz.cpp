// The PAR2 reader on any bytes: no crash, no hang, no unbounded allocation, and whatever it
// accepts keeps the properties the repair relies on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "par2_read_check.h"
#include "temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static zelto::testing::TempDir dir;
    const std::string path = dir / "input.par2";
    zelto::testing::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    const std::string fault = zelto::testing::CheckPar2Read(path);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
