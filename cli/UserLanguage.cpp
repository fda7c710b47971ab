/*
 * Picks the program's language from a POSIX locale or a Windows language id, with English for
 * whatever is not Japanese.
 */
#include "cli/UserLanguage.h"

#include "platform/text/MessagesLocale.h"

namespace kolvane {

Language UserLanguage::fromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    return MessagesLocale::japanese(lcAll, lcMessages, lang) ? Language::Japanese : Language::English;
}

Language UserLanguage::fromLanguageId(unsigned short languageId)
{
    // PRIMARYLANGID: the low ten bits.
    constexpr unsigned short kJapanese = 0x11;
    // The mask drops the sublanguage: 0x0411 gives 0x11, so Japanese.
    return (languageId & 0x3FF) == kJapanese ? Language::Japanese : Language::English;
}

} // namespace kolvane
