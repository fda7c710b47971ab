#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// How the program shows a name, or a text that holds names, to a person: for
// display only (the bytes themselves are what reaches the file system). Nothing
// shown can move a cursor, break a line or hide itself, and the result is
// always well-formed UTF-8. A message takes the form of the place it is shown
// in: the terminal's in kolvane-pack, the window's in a message box.
class ShownName {
public:
    // Where the backslash is the path separator (Windows) no name can hold one,
    // and paths read as paths only with it as it is.
    enum class Backslash { Escaped, AsIs };

    // For a terminal or a log: C0 controls, DEL, C1 controls and every byte that
    // is not part of well-formed UTF-8 as \xhh (each byte of a C1 control on its
    // own), the backslash as \\ when Escaped; every other character, Japanese
    // included, as it stands. Distinct texts stay distinct when Escaped.
    static std::string forTerminal(std::string_view text, Backslash backslash);
    // For a window (its list, fields and message boxes): C0 controls and DEL as
    // their Control Pictures (U+2400 + code, U+2421 for DEL), so that the name
    // keeps its length and reads at a glance; C1 controls and bytes that are not
    // UTF-8 as \xhh; everything else, the backslash included, as it stands.
    static std::string forWindow(std::string_view text);
};

} // namespace kolvane
