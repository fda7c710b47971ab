#include "packing/PackRecovery.h"


namespace kolvane {

PackJournal::Recovery PackRecovery::putBack(PackWindow& window, JournalFile& journal)
{
    using Outcome = PackJournal::Recovery::Outcome;
    PackJournal::Recovery recovery = PackJournal::recover(window.folderText(), journal);
    const std::string shown = window.displayName(recovery.outputPath);
    switch (recovery.outcome) {
    case Outcome::Nothing:
        break;
    case Outcome::PutBack:
        window.showNotice(window.wording().recovered(shown));
        break;
    case Outcome::Failed:
        window.showNotice(window.wording().restoreFailed(shown, recovery.reason));
        break;
    }
    return recovery;
}

} // namespace kolvane
