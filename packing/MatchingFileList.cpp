#include "packing/MatchingFileList.h"

#include "packing/PackJournal.h"
#include "packing/WildcardPattern.h"
#include "platform/files/FolderListing.h"
#include "platform/text/AsciiCase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kolvane {

namespace {

// Ascending with ASCII letter case ignored; names equal that way by their bytes.
bool comesBefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = AsciiCase::lower(static_cast<unsigned char>(a[i]));
        const unsigned char y = AsciiCase::lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The first sixteen bytes of a name, ASCII case folded, as two numbers that
// compare as those bytes do (a shorter name padded with zeros, which no name
// holds): most names of a folder are told apart by these alone, so the sort
// folds each name once instead of on every comparison.
struct SortKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::size_t index = 0;
};

SortKey keyOf(const std::string& name, std::size_t index)
{
    unsigned char bytes[16] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
    SortKey key;
    for (std::size_t k = 0; k < 8; ++k) {
        key.high = key.high << 8 | AsciiCase::lower(bytes[k]);
        key.low = key.low << 8 | AsciiCase::lower(bytes[k + 8]);
    }
    key.index = index;
    return key;
}

void sortByName(std::vector<std::string>& names)
{
    // Many folders list their files in the order they were made (tmpfs newest first,
    // btrfs and small XFS folders oldest first), which is often the name order: one
    // pass over the names finds that, where the sort would take a dozen or more, and
    // makes no keys. Names are unique, so the reverse of a descending list is the
    // ascending one.
    if (std::is_sorted(names.rbegin(), names.rend(), comesBefore)) {
        std::reverse(names.begin(), names.end());
        return;
    }
    if (std::is_sorted(names.begin(), names.end(), comesBefore))
        return;
    std::vector<SortKey> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys[i] = keyOf(names[i], i);
    const auto before = [&names](const SortKey& a, const SortKey& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return comesBefore(names[a.index], names[b.index]);
    };
    std::sort(keys.begin(), keys.end(), before);
    // The names moved into their places one cycle at a time, so that a large
    // folder's list is never held twice; a key whose index is its own place is done.
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].index == start)
            continue;
        std::string first = std::move(names[start]);
        std::size_t at = start;
        while (keys[at].index != start) {
            const std::size_t from = keys[at].index;
            names[at] = std::move(names[from]);
            keys[at].index = at;
            at = from;
        }
        names[at] = std::move(first);
        keys[at].index = at;
    }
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
