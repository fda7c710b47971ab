/*
 * Hands the caller sole ownership of a WindowsShell, whose constructor initialises COM on the
 * calling thread.
 */
#include "platform/shell/ShellFactory.h"

#include "platform/shell/windows/WindowsShell.h"

namespace kolvane {

std::unique_ptr<Shell> makePlatformShell()
{
    return std::make_unique<WindowsShell>();
}

} // namespace kolvane
