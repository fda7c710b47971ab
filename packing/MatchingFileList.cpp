#include "packing/MatchingFileList.h"

#include "packing/PackJournal.h"
#include "packing/WildcardPattern.h"
#include "platform/files/FolderListing.h"
#include "platform/text/AsciiCase.h"

#include <algorithm>

namespace kolvane {

namespace {

// Ascending with ASCII letter case ignored; names equal that way by their bytes.
// Only bytes that differ are folded: most names share a long run of equal bytes.
bool comesBefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const char* const first = a.data();
    for (std::size_t i = 0;; ++i) {
        i = static_cast<std::size_t>(std::mismatch(first + i, first + common, b.data() + i).first - first);
        if (i == common)
            break;
        const unsigned char x = AsciiCase::lower(static_cast<unsigned char>(a[i]));
        const unsigned char y = AsciiCase::lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Sorted in place on the names themselves: folded keys kept beside them would
// hold 24 bytes more per name, two thirds as much again as the names, to save
// about a sixth of the listing's time where the folder is not in name order.
void sortByName(std::vector<std::string>& names)
{
    // Many folders list their files in the order they were made (tmpfs newest first,
    // btrfs and small XFS folders oldest first), which is often the name order: one
    // pass finds that, where the sort would take a dozen or more. Names are unique,
    // so the reverse of a descending list is the ascending one.
    if (std::is_sorted(names.rbegin(), names.rend(), comesBefore))
        std::reverse(names.begin(), names.end());
    else if (!std::is_sorted(names.begin(), names.end(), comesBefore))
        std::sort(names.begin(), names.end(), comesBefore);
}

} // namespace

const std::shared_ptr<const std::vector<std::string>>& MatchingFileList::noNames()
{
    static const std::shared_ptr<const std::vector<std::string>> none = std::make_shared<const std::vector<std::string>>();
    return none;
}

ListRefresh MatchingFileList::refresh(const std::string& folderText, const std::string& extensionText)
{
    // Let go first, so that the old names and the new are not both held by the list.
    names_ = noNames();
    links_.clear();
    if (folderText.empty())
        return {};
    FolderListing::Extras extras;
    extras.aside = [](std::string_view name) { return PackJournal::isJournalName(name); };
    const WildcardPattern pattern("*." + extensionText);
    std::vector<std::string> found;
    const FileResult listed = FolderListing::regularFiles(
        folderText,
        [&pattern](std::string_view name) {
            return pattern.matches(name);
        },
        found, &extras);
    if (!listed.ok())
        return {listed, {}};
    sortByName(found);
    names_ = std::make_shared<const std::vector<std::string>>(std::move(found));
    links_ = std::move(extras.links);
    std::sort(links_.begin(), links_.end());
    return {{}, std::move(extras.asideNames)};
}

bool MatchingFileList::isLink(const std::string& name) const
{
    return !links_.empty() && std::binary_search(links_.begin(), links_.end(), name);
}

} // namespace kolvane
