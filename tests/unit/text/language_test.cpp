/*
 * Checks the choice of the message language and the two functions that turn it into text.
 * ChooseLanguage gets its four settings as arguments, so its table runs without touching the
 * environment. Tr depends on the language last given to SetLanguage, while Format is tested on
 * plain patterns.
 */
#include <gtest/gtest.h>

#include "text/catalogue.h"
#include "text/language.h"

namespace zelto {
namespace {

// An empty string stands for a variable that is not set. Only the first entry of LANGUAGE decides:
// "en:ja" gives English even with a Japanese LANG, and "ja:en" gives Japanese even with LC_ALL at
// C.
TEST(Language, TheMessageLocaleDecides) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {"", "", "", "", Language::English},
        {"", "", "", "C.UTF-8", Language::English},
        {"", "", "", "ja_JP.UTF-8", Language::Japanese},
        {"", "", "", "ja", Language::Japanese},
        {"", "", "", "ja@euro", Language::Japanese},
        {"", "", "", "ja.eucJP", Language::Japanese},
        {"", "", "", "jam_JM", Language::English},  // another language starting with the letters
        {"", "", "", "en_US.UTF-8", Language::English},
        // The first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that is set wins.
        {"en:ja", "", "", "ja_JP.UTF-8", Language::English},
        {"ja:en", "C", "C", "C", Language::Japanese},
        {"", "ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", Language::Japanese},
        {"", "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"", "", "ja_JP.UTF-8", "en_GB.UTF-8", Language::Japanese},
        {"", "", "C", "ja_JP.UTF-8", Language::English},
        // An empty first entry of LANGUAGE is no entry.
        {":ja", "", "", "en_US.UTF-8", Language::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLanguage(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
            << " LANG=" << c.lang;
    }
}

TEST(Language, TrGivesTheJapaneseTextItselfOrItsEnglishEntry) {
    const char* japanese = "分割を始めます。";
    SetLanguage(Language::Japanese);
    // Compares addresses, not contents: in Japanese Tr must hand back the very pointer it was
    // given.
    EXPECT_EQ(Tr(japanese), japanese);
    SetLanguage(Language::English);
    EXPECT_STREQ(Tr(japanese), "Start the split?");
    // The language outlasts this test, so it is set back for the tests that run after it.
    SetLanguage(LanguageFromEnvironment());
}

TEST(Language, FormatFillsNumberedPlaces) {
    EXPECT_EQ(Format("%2 of %1 (%1)", {"a", "bb"}), "bb of a (a)");
    // A lone percent sign and a place without a value stay as they are.
    EXPECT_EQ(Format("100% %3 %1", {"x"}), "100% %3 x");
    EXPECT_EQ(Format("%1", {"%2", "y"}), "%2");  // a value is never read as a pattern
}

}  // namespace
}  // namespace zelto
