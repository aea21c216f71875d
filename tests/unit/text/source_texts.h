// The Japanese texts the sources and res/ hold, found as a translator's tool would find them.
#pragma once

#include <string>
#include <vector>

namespace zelto::testing {

struct SourceText {
    std::string file;  // relative to the source tree
    int line = 0;
    std::string text;  // as the program holds it: literals joined, escapes read
};

// True when `text` holds kana, kanji, Japanese punctuation or full- or half-width forms.
bool HasJapanese(const std::string& text);

// The string literals of C++ source `code` that hold Japanese, adjacent literals joined. Comments
// and character literals are skipped; a literal that starts on a line carrying the comment
// `// untranslated:` is left out, and so is the whole file when one line starts with
// `// untranslated file:`.
std::vector<SourceText> CppTexts(const std::string& file, const std::string& code);

// The string values of JSON `document` that hold Japanese, but for font names ("face").
std::vector<SourceText> JsonTexts(const std::string& file, const std::string& document);

}  // namespace zelto::testing
