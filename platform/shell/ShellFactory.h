#pragma once

#include "platform/shell/Shell.h"

#include <memory>

namespace kolvane {

// The shell of the platform the program is built for: the Qt folder browser, or
// the Windows shell. Each shell library defines it; the build links one.
std::unique_ptr<Shell> makePlatformShell();

} // namespace kolvane
