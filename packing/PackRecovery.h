#pragma once

#include "packing/PackJournal.h"
#include "packing/PackWindow.h"
#include "platform/files/JournalFile.h"

namespace kolvane {

// The one way in for putting back the output of a pack that was cut off: the
// refresh and the pack both come here, and the window is told in one wording.
class PackRecovery {
public:
    // Puts back the output of the journal held in journal, in the window's
    // folder, and tells the window in a notice what came of it (nothing when
    // there was nothing to put back).
    static PackJournal::Recovery putBack(PackWindow& window, JournalFile& journal);
};

} // namespace kolvane
