#include "packing/FolderText.h"

namespace kolvane {

std::string FolderText::withClosingSeparator(std::string text)
{
    if (text.empty() || text.back() != kSeparator)
        text.push_back(kSeparator);
    return text;
}

bool FolderText::isPlaceholder(std::string_view text)
{
    return text == kPlaceholder;
}

std::string FolderText::outputPath(std::string_view folderText, std::string_view extensionText)
{
    std::string path;
    path.reserve(folderText.size() + 8 + extensionText.size());
    path.append(folderText).append("alldata.").append(extensionText);
    return path;
}

} // namespace kolvane
