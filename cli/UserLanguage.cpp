/*
 * Turns a locale name or a Windows language number into one of the two languages, from the
 * arguments alone.
 */
#include "cli/UserLanguage.h"

namespace kolvane {

Language UserLanguage::fromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    // The precedence POSIX gives the three variables (XBD 8.2).
    std::string_view locale;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (!locale.starts_with("ja"))
        return Language::English;
    // What follows "ja" must end the language part: "ja_JP.UTF-8" is Japanese, while a longer code
    // such as "jam" is English.
    const std::string_view rest = locale.substr(2);
    return rest.empty() || rest[0] == '_' || rest[0] == '.' || rest[0] == '@' ? Language::Japanese
                                                                               : Language::English;
}

Language UserLanguage::fromLanguageId(unsigned short languageId)
{
    // PRIMARYLANGID: the low ten bits.
    constexpr unsigned short kJapanese = 0x11;
    // The high bits hold the region: 0x0411 & 0x3FF is 0x11, so Japanese.
    return (languageId & 0x3FF) == kJapanese ? Language::Japanese : Language::English;
}

} // namespace kolvane
