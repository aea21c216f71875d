#include "set/travel_name.h"

#include <string_view>

#include "platform/control_bytes.h"
#include "platform/cp932.h"
#include "set/set_messages.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// Windows opens a device, not a file, for these names whatever follows the first dot (and
// blanks before it): a copy to CON shows the bytes on the screen, one to NUL drops them, and one
// from AUX or COM1 waits for ever, while the batch file goes on to say it succeeded.
bool IsWindowsDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    std::string upper;
    for (char c : stem) {
        upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
        return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

const char* TravelNameRefusal(const std::string& name, TravelFile file) {
    if (file == TravelFile::BatchFile &&
        (HasControlByte(name) || name.find_first_of("\"<>|*?") != std::string::npos)) {
        return set_text::kNameUnsafeForBatch;
    }
    if (HasControlByte(name)) {
        return set_text::kNameHasControlChar;
    }
    const std::optional<std::string> converted = cp932::FromUtf8(name);
    if (!converted) {
        return set_text::kNameNotCp932;
    }
    if (cp932::ContainsAnyChar(*converted, "\\:")) {
        // Both files name bare files: Windows (and Zelto's own restore) would take these as a
        // folder or a drive. Looked for in the CP932 form, where the yen sign is 0x5C too.
        return set_text::kNameNotBare;
    }
    if (file == TravelFile::BatchFile && IsWindowsDeviceName(name)) {
        return set_text::kNameIsDeviceForBatch;
    }
    return nullptr;
}

std::optional<std::string> TravelName(UiHost& host, const std::string& name, TravelFile file) {
    if (const char* refusal = TravelNameRefusal(name, file)) {
        ShowMessage(host, Tr(refusal));
        ShowMessage(host, name);
        return std::nullopt;
    }
    return cp932::FromUtf8(name);
}

std::string TravelForm(const std::string& name) {
    // A name that cannot travel keeps its own form: "¥100" would come back as "\100".
    if (std::optional<std::string> converted = cp932::FromUtf8(name);
        converted && !cp932::ContainsAnyChar(*converted, "\\:")) {
        if (std::optional<std::string> back = cp932::ToUtf8(*converted)) {
            return *back;
        }
    }
    return name;
}

}  // namespace zelto
