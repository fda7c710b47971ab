#include "cli/UserLanguage.h"

#include <windows.h>

namespace kolvane {

// The language of the user's Windows display, which is what the user reads
// the system in ("GetUserDefaultUILanguage", Microsoft Learn); the locale
// variables of POSIX mean nothing there.
Language UserLanguage::current()
{
    return fromLanguageId(GetUserDefaultUILanguage());
}

} // namespace kolvane
