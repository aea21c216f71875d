/*
 * Puts arbitrary bytes where a store file belongs, saves one key over them through OptionStore and
 * compares what reads back. The saved values are checked one by one, and the other key against
 * what was read before the save.
 */
#include "store_round_trip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "settings/option_store.h"

namespace zelto::testing {

namespace {

bool WriteWhole(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take fewer bytes than asked, so the next starts after what was put. A
        // result of 0 counts as a failure, since the loop would otherwise make no progress.
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return ::close(fd) == 0;
}

}  // namespace

std::string CheckStoreRoundTrip(const std::string& path, std::string_view bytes) {
    if (!WriteWhole(path, bytes)) {
        return "the store could not be prepared";
    }
    const OptionStore store(path);
    std::optional<OptionKey> cut = store.ReadKey(kCutKey);
    const std::optional<OptionKey> paste = store.ReadKey(kPasteKey);
    // The results are not looked at: the typed reads only have to get through whatever the input
    // left under these names.
    if (cut) {
        cut->ReadNumber("CutSize");
        cut->ReadText("CutPath");
    }

    // Values drawn from the input itself: any text, any type, any data.
    const std::size_t size = bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // An input of 20 bytes gives Raw the type 20 and its first 8 bytes as data; an empty one gives
    // type 0 and no data.
    const RegValues values = {
        {"CutSize", RegValue::Number(static_cast<std::int32_t>(size))},
        {"CutPath", RegValue::Text(std::string(bytes.substr(0, 64)))},
        {"Raw", RegValue{static_cast<std::uint32_t>(size), {data, data + (size < 8 ? size : 8)}}},
    };
    if (!store.WriteKey(kCutKey, values)) {
        return "the save failed";
    }
    const std::optional<OptionKey> cutAfter = store.ReadKey(kCutKey);
    if (!cutAfter) {
        return "the saved key is missing";
    }
    for (const auto& [name, value] : values) {
        const RegValue* read = cutAfter->Find(name);
        if (!read || !(*read == value)) {
            return "\"" + name + "\" does not read back as saved";
        }
    }
    const std::optional<OptionKey> pasteAfter = store.ReadKey(kPasteKey);
    // Presence is compared first, so pasteAfter is dereferenced only when both reads found the
    // key.
    if (paste.has_value() != pasteAfter.has_value() ||
        (paste && paste->Values() != pasteAfter->Values())) {
        return "the other key changed";
    }
    return {};
}

}  // namespace zelto::testing
