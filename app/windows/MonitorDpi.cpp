/*
 * Answers DPI and frame questions through user32 functions looked up by name, falling back to
 * older calls where the lookup or the call fails. Each pointer found is kept in a function-local
 * static, so it is looked up once per process. keepPixels has no fallback: a function that is
 * absent is skipped.
 */
#include "app/windows/MonitorDpi.h"

namespace kolvane {
namespace {

// A function of user32 by name, or nullptr where this Windows has none.
template <typename Function>
Function user32(const char* name)
{
    static const HMODULE module = GetModuleHandleW(L"user32.dll");
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace

UINT MonitorDpi::of(HWND window)
{
    // learn.microsoft.com/windows/win32/api/winuser/nf-winuser-getdpiforwindow
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = user32<GetDpiForWindow>("GetDpiForWindow");
    if (forWindow) {
        // GetDpiForWindow returns 0 for an invalid window; the screen's DPI then answers instead.
        if (const UINT dpi = forWindow(window))
            return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

RECT MonitorDpi::frameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi)
{
    // learn.microsoft.com/windows/win32/api/winuser/nf-winuser-adjustwindowrectexfordpi
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32<AdjustForDpi>("AdjustWindowRectExForDpi");
    // client is this function's own copy, grown in place; FALSE means the window has no menu bar.
    if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}

void MonitorDpi::keepPixels(HWND dialog)
{
    // learn.microsoft.com/windows/win32/api/winuser/nf-winuser-setdialogdpichangebehavior and
    // learn.microsoft.com/windows/win32/api/winuser/nf-winuser-setdialogcontroldpichangebehavior
    using DialogBehaviour = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    using ControlBehaviour =
        BOOL(WINAPI*)(HWND, DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS, DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS);
    static const auto dialogBehaviour = user32<DialogBehaviour>("SetDialogDpiChangeBehavior");
    static const auto controlBehaviour = user32<ControlBehaviour>("SetDialogControlDpiChangeBehavior");
    // Mask and value are the same flags, so these bits are set and the others keep their state.
    if (dialogBehaviour)
        dialogBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
    if (!controlBehaviour)
        return;
    // The callback cannot capture and still convert to a plain function pointer, so
    // controlBehaviour travels in the LPARAM. Nested children are visited too, and returning TRUE
    // keeps the enumeration going.
    EnumChildWindows(
        dialog,
        [](HWND control, LPARAM behaviour) -> BOOL {
            const auto flags = static_cast<DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS>(DCDC_DISABLE_FONT_UPDATE |
                                                                                DCDC_DISABLE_RELAYOUT);
            reinterpret_cast<ControlBehaviour>(behaviour)(control, flags, flags);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(controlBehaviour));
}

} // namespace kolvane
