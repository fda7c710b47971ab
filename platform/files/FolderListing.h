#pragma once

#include "platform/files/FileResult.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

// Lists the regular files of one folder.
class FolderListing {
public:
    // Names that pass: decided on the bare name alone, before the file is looked at.
    using NameFilter = std::function<bool(std::string_view name)>;

    // What a listing can gather besides the names that pass the filter.
    struct Extras {
        // Regular files (not links) whose names pass this filter, whatever the
        // main filter says, go to asideNames.
        NameFilter aside;
        std::vector<std::string> asideNames;
        // Of the names listed, those that are symbolic links.
        std::vector<std::string> links;
    };

    // Appends to names the bare names, in directory order, of the entries of folder
    // that pass filter and are regular files. A symbolic link is listed only when
    // the regular file it reaches has the link's owner, so a link planted by one
    // user never brings another user's file in; folders, dangling links and other
    // kinds of file are left out (on Windows also files
    // with the system attribute). Fails when the folder cannot be opened or read
    // to its end.
    static FileResult regularFiles(const std::string& folder, const NameFilter& filter,
                                   std::vector<std::string>& names, Extras* extras = nullptr);
};

} // namespace kolvane
