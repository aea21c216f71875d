// libFuzzer target for the option store's parser: any bytes as the store file, both keys read,
// one key written over it and read back. Writing must keep the other key exactly as it read
// before, and the values written must read back as written.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/option_store.h"

namespace {

// Made once and never destroyed, so the clean-up at exit can still name it.
const std::string& Folder() {
    static const std::string* folder = [] {
        auto* made = new std::string("/tmp/zelto-fuzz-XXXXXX");
        if (!::mkdtemp(made->data())) {
            std::abort();
        }
        std::atexit([] {
            ::unlink((Folder() + "/Zelto.reg").c_str());
            ::unlink((Folder() + "/Zelto.reg.lock").c_str());
            ::rmdir(Folder().c_str());
        });
        return made;
    }();
    return *folder;
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelto;
    const std::string path = Folder() + "/Zelto.reg";
    WriteBytes(path, data, size);
    const OptionStore store(path);

    std::optional<OptionKey> cut = store.ReadKey(kCutKey);
    const std::optional<OptionKey> paste = store.ReadKey(kPasteKey);
    if (cut) {
        cut->ReadNumber("CutSize");
        cut->ReadText("CutPath");
    }

    const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    const std::vector<std::pair<std::string, RegValue>> values = {
        {"CutSize", RegValue::Number(static_cast<std::int32_t>(size))},
        {"CutPath", RegValue::Text(text)},
        {"Raw", RegValue{static_cast<std::uint32_t>(size), {data, data + (size < 8 ? size : 8)}}},
    };
    if (!store.WriteKey(kCutKey, values)) {
        std::abort();
    }
    const std::optional<OptionKey> cutAfter = store.ReadKey(kCutKey);
    if (!cutAfter) {
        std::abort();
    }
    for (const auto& [name, value] : values) {
        const RegValue* read = cutAfter->Find(name);
        if (!read || !(*read == value)) {
            std::abort();
        }
    }
    const std::optional<OptionKey> pasteAfter = store.ReadKey(kPasteKey);
    if (paste.has_value() != pasteAfter.has_value() ||
        (paste && paste->Values() != pasteAfter->Values())) {
        std::abort();
    }
    return 0;
}
