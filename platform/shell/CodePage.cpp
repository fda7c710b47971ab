/*
 * Copies text unchanged in both directions, so invalid or embedded bytes survive.
 */
#include "platform/shell/CodePage.h"

namespace kolvane {

std::string CodePage::toAnsi(std::string_view text)
{
    return std::string(text);
}

std::string CodePage::fromAnsi(std::string_view text)
{
    return std::string(text);
}

} // namespace kolvane
