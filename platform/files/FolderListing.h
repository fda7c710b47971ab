#pragma once

#include "platform/files/FileResult.h"

#include <functional>
#include <string>
#include <vector>

namespace kolvane {

// Lists the regular files of one folder.
class FolderListing {
public:
    // Names that pass: decided on the bare name alone, before the file is looked at.
    using NameFilter = std::function<bool(const std::string& name)>;

    // Appends to names the bare names, in directory order, of the entries of folder
    // that pass filter and are regular files once links are followed; folders,
    // dangling links and other kinds of file are left out (on Windows also files
    // with the system attribute). Fails when the folder cannot be opened or read to its end.
    static FileResult regularFiles(const std::string& folder, const NameFilter& filter,
                                   std::vector<std::string>& names);
};

} // namespace kolvane
