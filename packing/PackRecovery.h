#pragma once

#include "packing/PackJournal.h"
#include "packing/PackWindow.h"
#include "platform/files/JournalFile.h"

namespace kolvane {

// The one way in for putting back the output of a pack that was cut off: the
// refresh and the pack both come here, and the window is told in one wording.
class PackRecovery {
public:
    // Whether putBack tells a file at the journal's name that is no journal of
    // ours: the pack leaves that to its own refusal when the name is its journal's.
    enum class NotOurs { Told, Untold };

    // Puts back the output of the journal held in journal, in the window's
    // folder, and tells the window in a notice what came of it (nothing when
    // there was nothing to put back).
    static PackJournal::Recovery putBack(PackWindow& window, JournalFile& journal, NotOurs notOurs = NotOurs::Told);
    // Tells that the file at path, at a journal's name, is left alone: once in
    // the window's life (packState().namesLeftAlone).
    static void tellLeftAlone(PackWindow& window, const std::string& path);
    // Counts path as told without telling it: a refusal that named it told it.
    static void countAsTold(PackWindow& window, const std::string& path);
};

} // namespace kolvane
