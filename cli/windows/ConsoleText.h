#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kolvane {

// Writes the program's UTF-8 text where a standard stream leads: to a console
// as UTF-16 (WriteConsoleW, so Japanese shows whatever the console's code page),
// and to a file or pipe in the code page it is read in (CP_UTF8: the UTF-8
// bytes themselves), its lines ended in CR LF.
class ConsoleText {
public:
    // False (GetLastError set) when the text could not be written whole, or is
    // not UTF-8 (every text the program prints is: names in it are shown escaped).
    static bool write(std::FILE* stream, std::string_view text, unsigned codePage);
    // Whether stream leads to a console.
    static bool isConsole(std::FILE* stream);
    // How much of text one console write takes: at most limit (> 1) UTF-16
    // units, never ending between the two halves of a surrogate pair.
    static std::size_t chunkLength(std::wstring_view text, std::size_t limit);
};

} // namespace kolvane
