// Fuzzes the restore list reader's rules on every line of the input: the magic line, the piece
// count, the bare-name check and the conversion to UTF-8, and the form shown in messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "restore/restore_list.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ForEachLine(input, [](std::string_view line) {
        Check(zelto::IsRestoreListMagic(line) == (line == zelto::kRestoreListMagic));
        (void)zelto::Atoi(line);

        std::optional<std::string> name = zelto::BareNameToUtf8(line);
        if (name) {
            // Whatever is accepted reaches the file system as one plain name in the folder.
            Check(!name->empty() && *name != "." && *name != "..");
            Check(name->find('/') == std::string::npos);
            Check(name->find('\0') == std::string::npos);
            Check(name->find('\\') == std::string::npos);
            Check(name->find(':') == std::string::npos);
            Check(zelto::cp932::FromUtf8(*name).has_value());
        }
        // The message form is always valid UTF-8 without control bytes.
        std::string shown = zelto::NameForMessage(line);
        Check(zelto::cp932::FromUtf8(shown).has_value());
        for (unsigned char byte : shown) {
            Check(byte >= 0x20 && byte != 0x7F);
        }
    });
    return 0;
}
