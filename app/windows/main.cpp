#include "app/windows/Win32MainWindow.h"
#include "platform/shell/ShellFactory.h"

#include <windows.h>
#include <commctrl.h>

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
    return window.runMessageLoop();
}
