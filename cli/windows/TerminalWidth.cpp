/*
 * Reads the width from the console's screen buffer information, or gives 80 when the stream leads
 * to no console.
 */
#include "cli/TerminalWidth.h"

#include <io.h>
#include <windows.h>

namespace kolvane {

std::size_t TerminalWidth::columns(std::FILE* stream)
{
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &info)) {
        // The edges are inclusive: 0 to 119 is 120 columns. This is the visible window, which can
        // be narrower than the buffer.
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0)
            return static_cast<std::size_t>(width);
    }
    return 80;
}

} // namespace kolvane
