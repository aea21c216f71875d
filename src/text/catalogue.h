// The texts the user reads, in both languages.
//
// Every text is written in the sources in Japanese, exactly as the Japanese program shows it,
// and passes through Tr() where it is shown: Tr() gives it back unchanged in Japanese and gives
// its English entry otherwise. The English entries are one table, src/text/english.cpp, keyed by
// the Japanese text (as gettext keys by the source text). To add a text: write it in Japanese
// in Tr("...") (or in a constant that reaches Tr), and add its English line to that table; a
// text that varies takes %1, %2... and goes through Format(). The texts test
// (tests/unit/text) finds every Japanese literal in src/ and res/ and fails for one without an
// English entry, and for an entry nothing uses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zelto {

struct CatalogueEntry {
    std::string_view japanese;
    std::string_view english;
};

// `japanese` in the current language: the English entry, or `japanese` itself in Japanese.
// A text without an English entry comes back as it is (the texts test stops that from landing).
const char* Tr(const char* japanese);

// The text for a count of things: Tr(`one`) when `count` is 1, else Tr(`many`). `one` is the
// Japanese of `many` with its count written as 1, so the Japanese shown is the same either way
// ("断片 %1 個" and "断片 1 個"), while English can say "1 piece" and "3 pieces".
const char* TrCount(std::int64_t count, const char* one, const char* many);

// The English entry for `japanese`, or nullptr when there is none.
const char* EnglishText(std::string_view japanese);

// The whole English table, for the texts test.
std::span<const CatalogueEntry> EnglishCatalogue();

// `pattern` with %1...%9 replaced by `values` in order (a number without a value stays as
// written).
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace zelto
