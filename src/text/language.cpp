/*
 * Picks a language from the locale variables and keeps it in one atomic shared by lookup and
 * override. Once a value is stored, lookups no longer read the environment, so later changes to
 * the variables have no effect.
 */
#include "text/language.h"

#include <atomic>
#include <cstdlib>

namespace zelto {

namespace {

// The view points into the environment's own storage, so use it before anything modifies the
// environment.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool IsJapanese(std::string_view locale) {
    if (!locale.starts_with("ja")) {
        return false;
    }
    // The size test must come first: it keeps index 2 in range for a bare "ja". "jam" fails here.
    return locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@';
}

// 0 while not yet chosen, else the Language plus one.
std::atomic<int> g_language{0};

}  // namespace

Language ChooseLanguage(std::string_view language, std::string_view lcAll,
                        std::string_view lcMessages, std::string_view lang) {
    // "ja:en" gives "ja"; without a colon, npos keeps the whole string.
    std::string_view locale = language.substr(0, language.find(':'));
    for (std::string_view next : {lcAll, lcMessages, lang}) {
        if (!locale.empty()) {
            break;
        }
        locale = next;
    }
    return IsJapanese(locale) ? Language::Japanese : Language::English;
}

Language LanguageFromEnvironment() {
    return ChooseLanguage(Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"),
                          Variable("LANG"));
}

Language CurrentLanguage() {
    int chosen = g_language.load(std::memory_order_acquire);
    if (chosen == 0) {
        chosen = static_cast<int>(LanguageFromEnvironment()) + 1;
        int expected = 0;
        // On failure, expected receives the value another thread stored first, so a concurrent
        // SetLanguage is not overwritten.
        if (!g_language.compare_exchange_strong(expected, chosen, std::memory_order_acq_rel)) {
            chosen = expected;
        }
    }
    return static_cast<Language>(chosen - 1);
}

void SetLanguage(Language language) {
    g_language.store(static_cast<int>(language) + 1, std::memory_order_release);
}

}  // namespace zelto
