#pragma once

#include <string_view>

namespace kolvane {

// The language kolvane-pack speaks: Japanese to a user whose language is
// Japanese, English to everyone else. (The window speaks Japanese always.)
enum class Language { English, Japanese };

class UserLanguage {
public:
    // The user's language as this system tells it (platform source): on POSIX
    // the locale for messages, on Windows the user's UI language.
    static Language current();
    // POSIX: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
    // empty names the locale for messages; Japanese when it is "ja" or starts
    // with "ja_", "ja." or "ja@". Null stands for a variable that is not set.
    static Language fromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    // Windows: Japanese when the primary language of the LANGID is LANG_JAPANESE (0x11).
    static Language fromLanguageId(unsigned short languageId);
};

} // namespace kolvane
