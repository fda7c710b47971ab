/*
 * Leaves the escaping itself to ShownName and settles only how a backslash is treated, by the path
 * separator the program is built with.
 */
#include "cli/TerminalText.h"

#include "platform/files/PathStyle.h"
#include "platform/text/ShownName.h"

namespace kolvane {

std::string TerminalText::escaped(std::string_view text)
{
    return ShownName::forTerminal(text, PathStyle::kSeparator == '\\' ? ShownName::Backslash::AsIs
                                                                      : ShownName::Backslash::Escaped);
}

} // namespace kolvane
