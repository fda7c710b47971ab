#include "packing/RefreshCommand.h"

#include "packing/PackRecovery.h"
#include "platform/files/JournalFile.h"

namespace kolvane {

namespace {

// Puts back what the journals met tell; true when any output changed.
bool recoverAll(PackWindow& window, const std::vector<std::string>& journals)
{
    bool changed = false;
    const std::string folder = window.folderText();
    for (const std::string& name : journals) {
        JournalFile journal;
        // Held by a live pack, another user's, or gone meanwhile: not ours to touch.
        const FileResultOr<JournalFile::Lock> lock = journal.open(folder + name, JournalFile::Absent::Fail);
        if (!lock.ok() || *lock != JournalFile::Lock::Held)
            continue;
        const PackRecovery::Result recovery = PackRecovery::recover(folder, journal);
        window.packState().notices.add(recovery);
        changed = recovery.outcome == PackRecovery::Outcome::PutBack || changed;
    }
    return changed;
}

} // namespace

ListRefresh RefreshCommand::refresh(PackWindow& window)
{
    MatchingFileList& list = window.packState().fileList;
    ListRefresh result = list.refresh(window.folderText(), window.extensionText());
    // The list must show the outputs as they are once put back.
    if (result.ok() && !result.journals.empty() && recoverAll(window, result.journals))
        result = list.refresh(window.folderText(), window.extensionText());
    window.fileListRefreshed();
    return result;
}

void RefreshCommand::re_select_Click(PackWindow& window)
{
    const ListRefresh result = refresh(window);
    window.packState().notices.tell(window);
    if (!result.ok())
        window.showMessage(window.wording().folderUnreadable(window.displayName(window.folderText()), result.failure));
}

} // namespace kolvane
