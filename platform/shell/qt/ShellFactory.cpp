/*
 * Hands the caller sole ownership of a new QtShell, seen through the Shell interface.
 */
#include "platform/shell/qt/QtShell.h"
#include "platform/shell/ShellFactory.h"

namespace kolvane {

std::unique_ptr<Shell> makePlatformShell()
{
    return std::make_unique<QtShell>();
}

} // namespace kolvane
