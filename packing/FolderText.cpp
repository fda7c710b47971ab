#include "packing/FolderText.h"

#include <filesystem>
#include <system_error>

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

bool FolderText::meansNoFolder(std::string_view text)
{
    if (isPlaceholder(text))
        return true;
    // A folder that cannot be looked at is not the root: the pack reports it.
    // A text that names its drive or share (C:\, \\server\share\) is a folder
    // the user chose, even when it is the root the placeholder leads to now.
    std::error_code error;
    const std::filesystem::path folder(std::u8string(text.begin(), text.end()));
    return !text.empty() && !folder.has_root_name()
        && std::filesystem::equivalent(folder, std::filesystem::path(kPlaceholder), error);
}

std::string FolderText::outputPath(std::string_view folderText, std::string_view extensionText)
{
    std::string path;
    // 8 is the length of "alldata."; "/tmp/" and "txt" give "/tmp/alldata.txt".
    path.reserve(folderText.size() + 8 + extensionText.size());
    path.append(folderText).append("alldata.").append(extensionText);
    return path;
}

} // namespace kolvane
