#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// Text made safe to print on a terminal: nothing in it can move the cursor,
// change colours or end a line.
class TerminalText {
public:
    // Control characters (C0, DEL and, in UTF-8, C1), bytes that are not UTF-8,
    // and the backslash itself written as \xHH (\\ for the backslash); every
    // other character, Japanese included, as it stands. Distinct names stay
    // distinct. Where the backslash is the separator (Windows) no name can hold
    // one, and it stands as it is, so that paths read as paths.
    static std::string escaped(std::string_view text);
};

} // namespace kolvane
