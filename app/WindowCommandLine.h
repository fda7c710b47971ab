#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolvane {

// What the window program answers before any window opens, on both systems:
// which of its arguments asks for the help or the version and which names the
// folder to start with, and the texts it answers with (in the user's language
// on Linux, where they go to the terminal; Japanese in the Windows build's box).
class WindowCommandLine {
public:
    // Which options a system's programs are asked with: Windows' also takes "/?".
    enum class Convention { posix, windows };
    enum class Request { help, version, folder, none };
    struct Decision {
        Request request = Request::none;
        // The folder's argument, for Request::folder.
        std::string_view folder;
    };

    // arguments without the program's name. The first option before a "--"
    // wins wherever it stands; otherwise the first argument other than "--"
    // is the folder, and an empty one chooses none.
    static Decision decide(std::span<const std::string_view> arguments, Convention convention);

    // The exit status once argv's --help or --version is answered on out;
    // nothing when the window is to open.
    static std::optional<int> answer(int argc, char** argv, std::FILE* out);
    static std::string help(bool japanese);
    // The Windows program's help, for its message box.
    static std::string windowsHelp();
    static std::string version(bool japanese);
    // The one line for a display that is not set (display null or empty) or cannot be reached.
    static std::string noDisplay(bool japanese, const char* display);
};

} // namespace kolvane
