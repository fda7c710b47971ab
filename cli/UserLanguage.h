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
    // POSIX: Japanese when the locale for messages is (MessagesLocale).
    static Language fromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    // Windows: Japanese when the primary language of the LANGID is LANG_JAPANESE (0x11).
    static Language fromLanguageId(unsigned short languageId);
};

} // namespace kolvane
