// The window's keyboard cues: whatever Windows asks, the access keys'
// underlines stay shown, and the rest of its request is kept. Wine keeps no
// keyboard cues (every control answers WM_QUERYUISTATE with 0), so the
// changes the window makes are checked here rather than on the screen.
#include "app/windows/AccessKeyCues.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace kolvane {
namespace {

TEST(AccessKeyCues, UnderlinesStayShownAndTheRestOfARequestIsKept)
{
    const struct {
        const char* name;
        WPARAM request;
        std::vector<WPARAM> changes;
    } rows[] = {
        {"hide the underlines", MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), {MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"hide both, as a mouse start does",
         MAKEWPARAM(UIS_SET, UISF_HIDEACCEL | UISF_HIDEFOCUS),
         {MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"initialise both from the last input",
         MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEACCEL | UISF_HIDEFOCUS),
         {MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"initialise the underlines", MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEACCEL),
         {MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"hide them with the active look", MAKEWPARAM(UIS_SET, UISF_HIDEACCEL | UISF_ACTIVE),
         {MAKEWPARAM(UIS_SET, UISF_ACTIVE), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"show the underlines (Alt)", MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), {MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}},
        {"hide the focus rectangles", MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), {MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS)}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AccessKeyCues::shownInstead(row.request), row.changes) << row.name;
}

} // namespace
} // namespace kolvane
