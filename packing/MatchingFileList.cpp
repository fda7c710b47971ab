#include "packing/MatchingFileList.h"

#include "packing/WildcardPattern.h"
#include "platform/files/FolderListing.h"

#include <algorithm>

namespace kolvane {

namespace {

unsigned char asciiLower(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Ascending with ASCII letter case ignored; names equal that way by their bytes.
bool comesBefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = asciiLower(a[i]);
        const unsigned char y = asciiLower(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace

ListRefresh MatchingFileList::refresh(const std::string& folderText, const std::string& extensionText)
{
    names_.clear();
    if (folderText.empty())
        return {};
    const WildcardPattern pattern("*." + extensionText);
    std::vector<std::string> found;
    const FileResult listed = FolderListing::regularFiles(
        folderText,
        [&pattern](const std::string& name) {
            return pattern.matches(name);
        },
        found);
    if (!listed.ok)
        return {false, listed.reason};
    std::sort(found.begin(), found.end(), comesBefore);
    names_ = std::move(found);
    return {};
}

} // namespace kolvane
