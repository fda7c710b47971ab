#include "app/windows/Win32MainWindow.h"
#include "platform/files/windows/WideText.h"
#include "platform/shell/ShellFactory.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // A card pulled mid-pack or an empty card reader fails the call at hand
    // instead of raising the system's box and waiting on it
    // (learn.microsoft.com/windows/win32/api/errhandlingapi/nf-errhandlingapi-seterrormode).
    SetErrorMode(SEM_FAILCRITICALERRORS);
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
    // A folder given as the first argument (Explorer's Send To, a folder dropped
    // on the program or its shortcut) is chosen as the browser would choose it.
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::string folder;
        if (count > 1 && kolvane::WideText::toUtf8(arguments[1], folder) && !folder.empty()) {
            // Explorer quotes what it passes: a drive's root arrives as "D:\", whose
            // \" the rules of the command line read as a quote. No Windows path
            // holds one, so it stands for the closing separator.
            if (const std::size_t quote = folder.find('"'); quote != std::string::npos) {
                folder.resize(quote);
                folder.push_back('\\');
            }
            window.chooseFolder(folder);
        }
        LocalFree(arguments);
    }
    return window.runMessageLoop();
}
