/*
 * Passes the three locale variables to fromLocale, null for each one unset.
 */
#include "cli/UserLanguage.h"

#include <cstdlib>

namespace kolvane {

Language UserLanguage::current()
{
    return fromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace kolvane
