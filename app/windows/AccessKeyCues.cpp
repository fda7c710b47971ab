/*
 * Rewrites a cue change so that the access keys' underlines stay shown.
 */
#include "app/windows/AccessKeyCues.h"

namespace kolvane {

std::vector<WPARAM> AccessKeyCues::shownInstead(WPARAM request)
{
    const WORD action = LOWORD(request);
    const WORD flags = HIWORD(request);
    if (!(flags & UISF_HIDEACCEL) || action == UIS_CLEAR)
        return {request};
    std::vector<WPARAM> changes;
    // UIS_SET with UISF_HIDEACCEL | UISF_HIDEFOCUS becomes UIS_SET with UISF_HIDEFOCUS, then the
    // clear.
    if (const WORD others = flags & ~UISF_HIDEACCEL)
        changes.push_back(MAKEWPARAM(action, others));
    changes.push_back(MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL));
    return changes;
}

} // namespace kolvane
