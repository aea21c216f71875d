#include "text/catalogue.h"

#include <unordered_map>
#include <vector>

#include "text/language.h"

namespace zelto {

namespace {

const std::unordered_map<std::string_view, const char*>& EnglishIndex() {
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads arrive together. If building throws, for example for lack of memory, the
    // static stays unbuilt and the next call tries again. Later calls only return the finished
    // map, which is const and can be read without a lock.
    static const std::unordered_map<std::string_view, const char*> index = [] {
        std::unordered_map<std::string_view, const char*> built;
        // emplace() leaves an existing key alone, so if the table held the same Japanese text
        // twice, the earlier entry would win and the later one would have no effect.
        for (const CatalogueEntry& entry : EnglishCatalogue()) {
            // The table's English views are whole string literals, so data() ends in a zero.
            built.emplace(entry.japanese, entry.english.data());
        }
        return built;
    }();
    return index;
}

}  // namespace

// The match is on exact bytes: a different full stop, a half-width letter or a missing blank gives
// nullptr. The pointer returned on a hit leads into the static table, so the caller must not free
// it and may keep it.
const char* EnglishText(std::string_view japanese) {
    const auto& index = EnglishIndex();
    auto found = index.find(japanese);
    return found == index.end() ? nullptr : found->second;
}

// The argument must be a zero-ended string and not null, since the lookup turns it into a
// string_view by searching for the zero. When the Japanese text comes back, it is the caller's own
// pointer and lives only as long as the argument does; the English text lives for the whole run.
const char* Tr(const char* japanese) {
    if (CurrentLanguage() == Language::Japanese) {
        return japanese;
    }
    // CurrentLanguage() is asked on each call and no result is kept here, so the choice between
    // the two texts is made anew each time.
    const char* english = EnglishText(japanese);
    return english ? english : japanese;
}

const char* TrCount(std::int64_t count, const char* one, const char* many) {
    return Tr(count == 1 ? one : many);
}

// One pass over the pattern builds the result, and inserted values are not scanned again: a file
// name that itself holds "%2" appears as it is. Places go by number and not by position, so a
// translation may reorder them. With the values "5" and "2", "Pieces missing: %2 of %1." becomes
// "Pieces missing: 2 of 5.".
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    // An initializer_list has no index operator, so its views are copied into a vector to be
    // picked by number. The characters are not copied; the caller's strings have to last until the
    // call returns.
    const std::vector<std::string_view> given(values);
    std::string text;
    // Only a first guess at the size: the string still grows when the values are longer than the
    // places they fill.
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length test comes before the look at the next byte, so a '%' that ends the pattern
        // is copied as plain text. Just one digit is read: "%10" is the first value followed by a
        // "0". There is no escape for a percent sign either: in "%%1" the first '%' is copied and
        // the "%1" after it is replaced.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            // Places count from 1 and the vector from 0, so "%1" gives 0 and "%9" gives 8.
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // With two values given, "%3" gives n = 2, which fails this test; control then falls
            // through to the plain copy below, and the '%' and the '3' are copied in two turns of
            // the loop.
            if (n < given.size()) {
                text += given[n];
                // Steps over the digit, while the loop's own increment steps over the '%'. Without
                // it the digit would be copied after the value, turning "%1" with "a" into "a1".
                ++i;
                continue;
            }
        }
        // Copying byte by byte keeps Japanese text whole, because in UTF-8 the bytes of a
        // multi-byte character are all above the ASCII range and cannot be mistaken for '%' or a
        // digit.
        text += pattern[i];
    }
    return text;
}

}  // namespace zelto
