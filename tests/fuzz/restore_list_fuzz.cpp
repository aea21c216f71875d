// Fuzzes the restore list reader's rules on every line of the input: the piece count, the
// bare-name check with the conversion to UTF-8, and the form shown in messages. Each line is
// checked against properties the reader must keep, not against a second copy of its rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "set/restore_list.h"

namespace {

// The lines as the text-mode reader gives them: CR LF or LF ends a line, 0x1A ends the file.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    text = text.substr(0, text.find('\x1A'));
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        visit(line);
        if (lf == std::string_view::npos) {
            break;
        }
        text.remove_prefix(lf + 1);
    }
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool HasControlByte(std::string_view text) {
    for (unsigned char byte : text) {
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// The C library's strtoll, clamped to 32 bits: the atoi rule the piece count is read by.
std::int32_t LibraryAtoi(std::string_view line) {
    const std::string text(line);  // strtoll stops at the first NUL, as the rule does
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ForEachLine(input, [](std::string_view line) {
        Check(zelto::Atoi(line) == LibraryAtoi(line));

        const std::optional<std::string> name = zelto::BareNameToUtf8(line);
        const std::string shown = zelto::NameForMessage(line);
        if (name) {
            // Whatever is accepted reaches the file system as one plain name in the folder.
            Check(!name->empty() && *name != "." && *name != "..");
            Check(name->find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos);
            // The name our own writer would put in a list for it reads back as the same name.
            const std::optional<std::string> written = zelto::cp932::FromUtf8(*name);
            Check(written.has_value() && zelto::BareNameToUtf8(*written) == name);
            // An accepted name holds no control byte, so a message shows it as it is.
            Check(!HasControlByte(*name));
            Check(shown == *name);
        }
        // The message form is always text CP932 can carry, without control bytes.
        Check(zelto::cp932::FromUtf8(shown).has_value());
        Check(!HasControlByte(shown));
    });
    return 0;
}
