// libFuzzer target for the option store's parser: any bytes as the store file, both keys read,
// one key written over it and read back. Writing must keep the other key exactly as it read
// before, and the values written must read back as written (tests/support/store_round_trip).
//
// The store lives in a scratch folder under $TMPDIR (or /tmp), removed at the end of the run
// and before a failing check aborts it.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store_round_trip.h"

namespace {

std::string* g_folder = nullptr;

void RemoveFolder() {
    if (!g_folder) {
        return;
    }
    if (DIR* dir = ::opendir(g_folder->c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                ::unlink((*g_folder + "/" + entry->d_name).c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(g_folder->c_str());
}

// Made once per run and never destroyed, so the clean-up at exit can still name it.
const std::string& Folder() {
    if (!g_folder) {
        const char* tmp = std::getenv("TMPDIR");
        g_folder = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") +
                                   "/zelto-option-store-fuzz-XXXXXX");
        if (!::mkdtemp(g_folder->data())) {
            std::perror("option_store_fuzz: mkdtemp");
            std::abort();
        }
        std::atexit(RemoveFolder);
    }
    return *g_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = zelto::testing::CheckStoreRoundTrip(
        Folder() + "/Zelto.reg", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "option_store_fuzz: %s\n", broken.c_str());
        RemoveFolder();
        std::abort();
    }
    return 0;
}
