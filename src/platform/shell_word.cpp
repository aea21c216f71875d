/*
 * Prefixes a leading dash, then returns the word bare or single-quoted.
 */
#include "platform/shell_word.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zelto {

std::string ShellWord(std::string word) {
    if (word.starts_with("-")) {
        word = "./" + word;
    }
    // An empty word becomes '', so it remains an argument.
    const bool plain = !word.empty() && std::ranges::all_of(word, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalnum(byte) || std::string_view("._/+-,:@%=").contains(c);
    });
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) {
        // Single quotes allow no escapes, so close, add \' and reopen: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace zelto
