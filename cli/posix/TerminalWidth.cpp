/*
 * Asks the terminal driver for the window size; a failed call or a width of 0 gives 80.
 */
#include "cli/TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace kolvane {

std::size_t TerminalWidth::columns(std::FILE* stream)
{
    winsize size {};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace kolvane
