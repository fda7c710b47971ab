#include "platform/files/FolderListing.h"

#include <filesystem>
#include <system_error>

namespace kolvane {

FileResult FolderListing::regularFiles(const std::string& folder, const NameFilter& filter,
                                       std::vector<std::string>& names)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error)
        return FileResult::failure(error.value());
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().native();
        if (!filter(name))
            continue;
        // Uses the type the folder reported where it can; follows links. A
        // dangling link sets its own error, which only means "not listed".
        std::error_code typeError;
        if (entry.is_regular_file(typeError))
            names.push_back(std::move(name));
    }
    if (error)
        return FileResult::failure(error.value());
    return FileResult::success();
}

} // namespace kolvane
