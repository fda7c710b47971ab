#pragma once

#include "platform/files/windows/OwnedHandle.h"

#include <windows.h>

namespace kolvane {

struct GdiObjectFree {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct IconFree {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

// The window's fonts, brushes and icons, each freed with its owner. A font or
// a brush must outlive every control it was given to: its owner is declared
// before, or outlives, the windows that use it.
using OwnedFont = OwnedHandle<HFONT, GdiObjectFree>;
using OwnedBrush = OwnedHandle<HBRUSH, GdiObjectFree>;
using OwnedIcon = OwnedHandle<HICON, IconFree>;

} // namespace kolvane
