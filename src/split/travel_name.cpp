#include "split/travel_name.h"

#include "platform/control_bytes.h"
#include "platform/cp932.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

std::optional<std::string> TravelName(UiHost& host, const std::string& name, TravelFile file) {
    const char* refusal = nullptr;
    std::optional<std::string> converted;
    if (file == TravelFile::BatchFile &&
        (HasControlByte(name) || name.find_first_of("\"<>|*?") != std::string::npos)) {
        refusal = Tr(split_text::kNameUnsafeForBatch);
    } else if (HasControlByte(name)) {
        refusal = Tr(split_text::kNameHasControlChar);
    } else if (!(converted = cp932::FromUtf8(name))) {
        refusal = Tr(split_text::kNameNotCp932);
    } else if (cp932::ContainsAnyChar(*converted, "\\:")) {
        // Both files name bare files: Windows (and Zelto's own restore) would take these as a
        // folder or a drive. Looked for in the CP932 form, where the yen sign is 0x5C too.
        refusal = Tr(split_text::kNameNotBare);
    }
    if (refusal) {
        ShowMessage(host, refusal);
        ShowMessage(host, name);
        return std::nullopt;
    }
    return converted;
}

std::string TravelForm(const std::string& name) {
    if (std::optional<std::string> converted = cp932::FromUtf8(name)) {
        if (std::optional<std::string> back = cp932::ToUtf8(*converted)) {
            return *back;
        }
    }
    return name;
}

}  // namespace zelto
