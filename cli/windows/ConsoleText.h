#pragma once

#include <cstdio>
#include <string_view>

namespace kolvane {

// Writes the program's UTF-8 text where a standard stream leads: to a console
// as UTF-16 (WriteConsoleW, so Japanese shows whatever the console's code page),
// and to a file or pipe as the UTF-8 bytes themselves, as on POSIX.
class ConsoleText {
public:
    // False (GetLastError set) when the text could not be written whole.
    static bool write(std::FILE* stream, std::string_view text);
};

} // namespace kolvane
