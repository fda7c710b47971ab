#include "app/WindowCommandLine.h"
#include "app/WindowContent.h"
#include "app/windows/Win32MainWindow.h"
#include "platform/files/windows/WideText.h"
#include "platform/shell/ShellFactory.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using kolvane::WindowCommandLine;

// The program's arguments in UTF-8; one that cannot be read (a lone surrogate)
// is empty, which chooses no folder.
std::vector<std::string> commandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            std::string argument;
            if (!kolvane::WideText::toUtf8(given[i], argument))
                argument.clear();
            arguments.push_back(std::move(argument));
        }
        LocalFree(given);
    }
    return arguments;
}

// A GUI program has no console to write to: the help and the version are
// shown in a box like the window's own, with no owner.
void showAnswer(const std::string& text)
{
    std::wstring wideText;
    std::wstring title;
    kolvane::WideText::toWide(text, wideText);
    kolvane::WideText::toWide(kolvane::WindowContent::title(), title);
    MessageBoxW(nullptr, wideText.c_str(), title.c_str(), MB_OK);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // A card pulled mid-pack or an empty card reader fails the call at hand
    // instead of raising the system's box and waiting on it
    // (learn.microsoft.com/windows/win32/api/errhandlingapi/nf-errhandlingapi-seterrormode).
    SetErrorMode(SEM_FAILCRITICALERRORS);
    const std::vector<std::string> given = commandLineArguments();
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    const WindowCommandLine::Decision start = WindowCommandLine::decide(arguments, WindowCommandLine::Convention::windows);
    if (start.request == WindowCommandLine::Request::help || start.request == WindowCommandLine::Request::version) {
        showAnswer(start.request == WindowCommandLine::Request::help ? WindowCommandLine::windowsHelp()
                                                                     : WindowCommandLine::version(true));
        return 0;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    // Made on this thread, which it joins to the browser's COM apartment.
    const std::unique_ptr<kolvane::Shell> shell = kolvane::makePlatformShell();
    kolvane::Win32MainWindow window(*shell, instance);
    if (!window.create())
        return 1;
    // The window has one show state; the one the starter asks for is not used.
    window.show();
    if (start.request == WindowCommandLine::Request::folder) {
        // A folder given as the first argument (Explorer's Send To, a folder dropped
        // on the program or its shortcut) is chosen as the browser would choose it.
        std::string folder(start.folder);
        // Explorer quotes what it passes: a drive's root arrives as "D:\", whose
        // \" the rules of the command line read as a quote. No Windows path
        // holds one, so it stands for the closing separator.
        if (const std::size_t quote = folder.find('"'); quote != std::string::npos) {
            folder.resize(quote);
            folder.push_back('\\');
        }
        window.chooseFolder(folder);
    }
    return window.runMessageLoop();
}
