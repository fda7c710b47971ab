/*
 * Adds --utf8, which takes no value, to the shared options.
 */
#include "cli/CliArguments.h"

namespace kolvane {

std::vector<CliOption> CliArguments::platformOptions()
{
    return {{CliOption::Id::Utf8, "utf8"}};
}

} // namespace kolvane
