#pragma once

#include <windows.h>

namespace kolvane {

// The names a screen reader gives the window's controls. A text field or a
// list takes its name from the label before it in the window's order, and a
// button showing only a picture has none: each is given its own name instead,
// as a property of its window (dynamic annotation), which the accessibility
// layer answers before any rule of its own.
class AccessibleNames {
public:
    // False when the system has no annotation service.
    static bool give(HWND control, const wchar_t* name);
    // Drops what give set; before control is destroyed.
    static void clear(HWND control);
};

} // namespace kolvane
