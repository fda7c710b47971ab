#pragma once

#include "packing/MatchingFileList.h"
#include "packing/PackWindow.h"

#include <string>

namespace kolvane {

// One refresh of the matching-file list for the window's current texts.
class RefreshCommand {
public:
    // Re-reads packState().fileList and tells the window. Outputs of packs that
    // were cut off (a journal nobody holds) are put back first, each told in a
    // notice; no other message is shown.
    static ListRefresh refresh(PackWindow& window);
    // The same, for a pack whose journal is packsJournal: a file there that is no
    // journal of ours is not told, as the pack tells it in its refusal; untold
    // says whether that was so.
    static ListRefresh refresh(PackWindow& window, const std::string& packsJournal, bool& untold);
    // The refresh button: one refresh; an unreadable folder is told in a message.
    static void re_select_Click(PackWindow& window);
};

} // namespace kolvane
