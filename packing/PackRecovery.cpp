#include "packing/PackRecovery.h"


#include <algorithm>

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
    case Outcome::LeftAlone:
        ++window.packState().packsNotUndone;
        window.showNotice(window.wording().notUndone(shown));
        break;
    case Outcome::NotOurs: {
        std::vector<std::string>& told = window.packState().namesLeftAlone;
        if (std::find(told.begin(), told.end(), recovery.outputPath) == told.end()) {
            told.push_back(recovery.outputPath);
            window.showNotice(window.wording().leftAlone(shown));
        }
        break;
    }
    case Outcome::Failed:
        window.showNotice(window.wording().restoreFailed(shown, recovery.reason));
        break;
    }
    return recovery;
}

} // namespace kolvane
