#pragma once

#include <windows.h>

#include <vector>

namespace kolvane {

// The keyboard cues Windows keeps for a window (the access keys' underlines,
// the focus rectangles), with the underlines always shown: started by mouse,
// Windows hides them until Alt is pressed, while the captions show them
// (learn.microsoft.com/windows/win32/menurc/wm-updateuistate).
class AccessKeyCues {
public:
    // The WM_UPDATEUISTATE changes (their wParam) that take the place of
    // request: request itself when it does not hide the underlines; otherwise
    // the rest of it, if anything is left, and then a clear of the underlines.
    static std::vector<WPARAM> shownInstead(WPARAM request);
};

} // namespace kolvane
