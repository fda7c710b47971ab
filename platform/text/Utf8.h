#pragma once

#include <cstddef>
#include <string_view>

namespace kolvane {

// The program's one UTF-8 validator. Well-formed means what the Unicode
// standard allows: no overlong forms, no surrogates (U+D800..U+DFFF), nothing
// above U+10FFFF, no sequence cut short and no stray continuation byte.
class Utf8 {
public:
    // Length (1 to 4) of the well-formed sequence that starts at text[at], or 0
    // when the bytes there are none. at must be below text.size().
    static std::size_t sequenceAt(std::string_view text, std::size_t at);
    // Whether all of text is well-formed (the empty text is).
    static bool isValid(std::string_view text);
};

} // namespace kolvane
