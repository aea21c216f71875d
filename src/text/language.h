// The language the programs speak: Japanese when the message locale is Japanese, English
// otherwise. Chosen once from the environment; tests may set it.
#pragma once

#include <string_view>

namespace zelto {

enum class Language { Japanese, English };

// The message locale is the first entry of LANGUAGE, else LC_ALL, else LC_MESSAGES, else LANG
// (an empty value counts as unset). Japanese when it is `ja` or starts with `ja_`, `ja.` or
// `ja@`.
Language ChooseLanguage(std::string_view language, std::string_view lcAll,
                        std::string_view lcMessages, std::string_view lang);

// ChooseLanguage over this process's environment.
Language LanguageFromEnvironment();

// The language in use: the environment's, read on first use, unless SetLanguage chose one.
Language CurrentLanguage();
void SetLanguage(Language language);

}  // namespace zelto
