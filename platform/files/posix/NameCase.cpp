/*
 * Names are compared byte for byte here: folding returns a name unchanged and equality is exact.
 */
#include "platform/files/NameCase.h"

namespace kolvane {

const bool NameCase::kFoldsBeyondAscii = false;

std::string NameCase::fold(std::string_view name)
{
    return std::string(name);
}

bool NameCase::equal(std::string_view a, std::string_view b)
{
    return a == b;
}

} // namespace kolvane
