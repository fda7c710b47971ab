/*
 * Adds nothing to the table that options() builds on POSIX.
 */
#include "cli/CliArguments.h"

namespace kolvane {

std::vector<CliOption> CliArguments::platformOptions()
{
    return {};
}

} // namespace kolvane
