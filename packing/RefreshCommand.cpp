#include "packing/RefreshCommand.h"

#include "packing/PackRecovery.h"
#include "platform/files/JournalFile.h"

namespace kolvane {

namespace {

// Puts back what the journals met tell; true when any output changed. A file
// at packsJournal that is no journal of ours is not told, and sets untold.
bool recoverAll(PackWindow& window, const std::vector<std::string>& journals, const std::string& packsJournal,
                bool& untold)
{
    using Outcome = PackJournal::Recovery::Outcome;
    bool changed = false;
    const std::string folder = window.folderText();
    for (const std::string& name : journals) {
        JournalFile journal;
        const std::string path = folder + name;
        // Held by a live pack, another user's, or gone meanwhile: not ours to touch.
        const FileResultOr<JournalFile::Lock> lock = journal.open(path, JournalFile::Absent::Fail);
        if (!lock.ok() || *lock != JournalFile::Lock::Held)
            continue;
        const bool packs = !packsJournal.empty() && PackJournal::sameName(path, packsJournal);
        const Outcome outcome =
            PackRecovery::putBack(window, journal, packs ? PackRecovery::NotOurs::Untold : PackRecovery::NotOurs::Told)
                .outcome;
        changed = outcome == Outcome::PutBack || changed;
        untold = (packs && outcome == Outcome::NotOurs) || untold;
    }
    return changed;
}

} // namespace

ListRefresh RefreshCommand::refresh(PackWindow& window)
{
    bool untold = false;
    return refresh(window, {}, untold);
}

ListRefresh RefreshCommand::refresh(PackWindow& window, const std::string& packsJournal, bool& untold)
{
    untold = false;
    MatchingFileList& list = window.packState().fileList;
    ListRefresh result = list.refresh(window.folderText(), window.extensionText());
    // The list must show the outputs as they are once put back.
    if (result.ok() && !result.journals.empty() && recoverAll(window, result.journals, packsJournal, untold))
        result = list.refresh(window.folderText(), window.extensionText());
    window.fileListRefreshed();
    return result;
}

void RefreshCommand::re_select_Click(PackWindow& window)
{
    const ListRefresh result = refresh(window);
    if (!result.ok())
        window.showMessage(window.wording().folderUnreadable(window.displayName(window.folderText()), result.failure));
}

} // namespace kolvane
