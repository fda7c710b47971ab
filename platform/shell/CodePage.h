#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// The shell's narrow encoding and the program's texts. Every text that crosses
// to the shell goes through here, so the mapping lives in one place. On this
// platform the narrow encoding is the locale's UTF-8, the program's own: the
// conversion keeps every byte.
class CodePage {
public:
    static std::string toAnsi(std::string_view text);
    static std::string fromAnsi(std::string_view text);
};

} // namespace kolvane
