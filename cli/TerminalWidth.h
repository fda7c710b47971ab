#pragma once

#include <cstddef>
#include <cstdio>

namespace kolvane {

// The width of the terminal or console behind a stream.
class TerminalWidth {
public:
    // Columns of the terminal behind stream, or 80 when it does not say.
    static std::size_t columns(std::FILE* stream);
};

} // namespace kolvane
