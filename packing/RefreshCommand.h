#pragma once

#include "packing/MatchingFileList.h"
#include "packing/PackWindow.h"

namespace kolvane {

// One refresh of the matching-file list for the window's current texts.
class RefreshCommand {
public:
    // Re-reads packState().fileList and tells the window. Outputs of packs that
    // were cut off (a journal nobody holds) are put back first; what came of
    // that goes to packState().notices, for the command to tell when it ends.
    static ListRefresh refresh(PackWindow& window);
    // The refresh button: one refresh and its notices; an unreadable folder is
    // told in a message.
    static void re_select_Click(PackWindow& window);
};

} // namespace kolvane
