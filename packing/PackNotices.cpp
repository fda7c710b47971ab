#include "packing/PackNotices.h"

#include "packing/PackJournal.h"
#include "packing/PackWindow.h"

#include <algorithm>

namespace kolvane {

bool PackNotices::told(const std::string& path) const
{
    return std::any_of(namesTold_.begin(), namesTold_.end(),
                       [&path](const std::string& name) { return PackJournal::sameName(name, path); });
}

void PackNotices::add(const PackRecovery::Result& result)
{
    using Outcome = PackRecovery::Outcome;
    if (result.outcome == Outcome::Nothing)
        return;
    if (result.outcome == Outcome::NotOurs) {
        const bool pending = std::any_of(pending_.begin(), pending_.end(), [&result](const PackRecovery::Result& r) {
            return r.outcome == Outcome::NotOurs && PackJournal::sameName(r.path, result.path);
        });
        if (pending || told(result.path))
            return;
    }
    if (result.outcome == Outcome::LeftAlone || result.outcome == Outcome::Unfit)
        ++outputsLeftAlone_;
    pending_.push_back(result);
}

void PackNotices::namedByRefusal(const std::string& path)
{
    std::erase_if(pending_, [&path](const PackRecovery::Result& r) {
        return r.outcome == PackRecovery::Outcome::NotOurs && PackJournal::sameName(r.path, path);
    });
    if (!told(path))
        namesTold_.push_back(path);
}

void PackNotices::tell(PackWindow& window)
{
    using Outcome = PackRecovery::Outcome;
    // Taken first: a notice's event pump may run another command's tell.
    const std::vector<PackRecovery::Result> pending = std::move(pending_);
    pending_.clear();
    const PackWording& wording = window.wording();
    std::vector<std::string> leftAlone;
    for (const PackRecovery::Result& r : pending) {
        const std::string shown = window.displayName(r.path);
        switch (r.outcome) {
        case Outcome::Nothing:
            break;
        case Outcome::PutBack:
            window.showNotice(wording.recovered(shown));
            break;
        case Outcome::LeftAlone:
            window.showNotice(wording.notUndone(shown, r.from));
            break;
        case Outcome::Unfit:
            window.showNotice(wording.recordUnfit(shown, r.from));
            break;
        case Outcome::Failed:
            window.showNotice(wording.restoreFailed(shown, r.reason));
            break;
        case Outcome::NotOurs:
            if (told(r.path))
                break;
            namesTold_.push_back(r.path);
            leftAlone.push_back(shown);
            break;
        }
    }
    if (leftAlone.empty())
        return;
    // In name order, whatever order the folder listed them in.
    std::sort(leftAlone.begin(), leftAlone.end());
    std::string text;
    for (const std::string& shown : leftAlone)
        text.append(text.empty() ? "" : "\n").append(wording.leftAlone(shown));
    window.showNotice(text);
}

} // namespace kolvane
