#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace kolvane {

// What the window program says on the terminal, in the user's language
// (Japanese when the locale for messages is): --help and --version, which it
// answers without opening a window, and why no window can open. Every other
// argument is Qt's (-platform, -display and the like) or ignored.
class WindowCommandLine {
public:
    // The exit status once argv's --help or --version is answered on out;
    // nothing when the window is to open.
    static std::optional<int> answer(int argc, char** argv, std::FILE* out);
    static std::string help(bool japanese);
    static std::string version(bool japanese);
    // The one line for a display that is not set (display null or empty) or cannot be reached.
    static std::string noDisplay(bool japanese, const char* display);
};

} // namespace kolvane
