#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// Text made safe to print on a terminal: nothing in it can move the cursor,
// change colours or end a line.
class TerminalText {
public:
    // The terminal form of ShownName, with the backslash escaped where it can
    // stand in a name, and as it is where it is the separator (Windows), so
    // that paths read as paths.
    static std::string escaped(std::string_view text);
};

} // namespace kolvane
