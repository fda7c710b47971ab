#pragma once

#include <string_view>

namespace kolvane {

// Rules for the extension text as the last part of an output file name.
class ExtensionText {
public:
    // True when text holds one of \ / : * ? " < > | or a control character
    // (below 0x20, 0x7F, or, in UTF-8 text, U+0080 to U+009F), none of which
    // may stand in a file name; on Windows also when it ends in a dot or a space.
    static bool hasForbiddenCharacter(std::string_view text);
};

} // namespace kolvane
