/*
 * Picks the one locale name that governs messages and tests its language code; the overload
 * without arguments feeds it the environment.
 */
#include "platform/text/MessagesLocale.h"

#include <cstdlib>
#include <string_view>

namespace kolvane {

bool MessagesLocale::japanese(const char* lcAll, const char* lcMessages, const char* lang)
{
    std::string_view locale;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // With all three null or empty, locale is still empty and fails here.
    if (!locale.starts_with("ja"))
        return false;
    const std::string_view rest = locale.substr(2);
    // "ja_JP.UTF-8" leaves "_JP.UTF-8" and passes; "jam" leaves "m" and fails.
    return rest.empty() || rest[0] == '_' || rest[0] == '.' || rest[0] == '@';
}

bool MessagesLocale::japanese()
{
    return japanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace kolvane
