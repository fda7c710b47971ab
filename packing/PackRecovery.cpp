/*
 * Turns what PackJournal::recover reports into at most one notice and returns the same report, so
 * the caller decides whether to go on. The window's PackState carries the memory between calls: a
 * list of paths already told as left alone, shared by both functions that add to it, and a count
 * of packs not undone.
 */
#include "packing/PackRecovery.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kolvane {

namespace {

bool told(const std::vector<std::string>& names, const std::string& path)
{
    // Matched by PackJournal::sameName, not by ==, so the list follows the journals' own rule for
    // equal names. An empty list gives false.
    return std::any_of(names.begin(), names.end(), [&path](const std::string& name) {
        return PackJournal::sameName(name, path);
    });
}

} // namespace

void PackRecovery::tellLeftAlone(PackWindow& window, const std::string& path)
{
    std::vector<std::string>& names = window.packState().namesLeftAlone;
    if (told(names, path))
        return;
    // Listed before the notice is shown, so a call made while it is up finds the path and stays
    // silent.
    names.push_back(path);
    window.showNotice(window.wording().leftAlone(window.displayName(path)));
}

void PackRecovery::countAsTold(PackWindow& window, const std::string& path)
{
    std::vector<std::string>& names = window.packState().namesLeftAlone;
    if (!told(names, path))
        names.push_back(path);
}

PackJournal::Recovery PackRecovery::putBack(PackWindow& window, JournalFile& journal, NotOurs notOurs)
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
    case Outcome::NotOurs:
        // Passes the raw path: tellLeftAlone makes the display form itself, and the list must hold
        // real paths to compare.
        if (notOurs == NotOurs::Told)
            tellLeftAlone(window, recovery.outputPath);
        break;
    case Outcome::Failed:
        window.showNotice(window.wording().restoreFailed(shown, recovery.reason));
        break;
    }
    return recovery;
}

} // namespace kolvane
