#pragma once

#include <windows.h>

namespace kolvane {

// The per-monitor DPI calls of Windows 10, found at run time: Windows 7 and 8
// lack them, and there the answers are the system's DPI and its frame.
class MonitorDpi {
public:
    // The DPI of the monitor the window is on (GetDpiForWindow, Windows 10
    // 1607), or the system's.
    static UINT of(HWND window);
    // The window rectangle around a client rectangle at dpi
    // (AdjustWindowRectExForDpi, Windows 10 1607), or at the system's DPI.
    static RECT frameAround(RECT client, DWORD style, DWORD exStyle, UINT dpi);
    // Keeps the dialog manager from scaling the dialog and its controls when
    // the DPI changes (Windows 10 1703): the window does it itself, keeping its
    // pixels. Called once the controls exist.
    static void keepPixels(HWND dialog);
};

} // namespace kolvane
