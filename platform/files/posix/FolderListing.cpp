#include "platform/files/FolderListing.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace kolvane {

namespace {

// A link counts only when it and the regular file it reaches have one owner.
bool isSameOwnerLinkToFile(const std::string& path)
{
    struct stat link {};
    struct stat target {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) == 0
        && S_ISREG(target.st_mode) && link.st_uid == target.st_uid;
}

} // namespace

FileResult FolderListing::regularFiles(const std::string& folder, const NameFilter& filter,
                                       std::vector<std::string>& names, Extras* extras)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error)
        return FileResult::failure(error.value());
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().native();
        // The type the folder reported, where it did: no call per plain file.
        std::error_code typeError;
        const bool link = entry.is_symlink(typeError);
        if (extras && extras->aside && !link && extras->aside(name)) {
            if (entry.is_regular_file(typeError))
                extras->asideNames.push_back(name);
            continue;
        }
        if (!filter(name))
            continue;
        if (link) {
            if (!isSameOwnerLinkToFile(entry.path().native()))
                continue;
            if (extras)
                extras->links.push_back(name);
            names.push_back(std::move(name));
        } else if (entry.is_regular_file(typeError)) {
            names.push_back(std::move(name));
        }
    }
    if (error)
        return FileResult::failure(error.value());
    return FileResult::success();
}

} // namespace kolvane
