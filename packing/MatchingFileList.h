#pragma once

#include "platform/files/FileResult.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kolvane {

// Outcome of one refresh: ok (failure.ok()), or why the folder could not be read; and the
// journals of interrupted packs met in the folder (bare names).
struct ListRefresh {
    FileResult failure;
    std::vector<std::string> journals;

    bool ok() const { return failure.ok(); }
};

// The names of the regular files of one folder that match "*." + extension,
// letter case ignored as WildcardPattern does, in ascending name order (ASCII
// case ignored, then bytes).
class MatchingFileList {
public:
    // Reads the folder anew, every time. An empty folder text gives an empty list
    // and no error; an unreadable folder gives an empty list and its reason.
    ListRefresh refresh(const std::string& folderText, const std::string& extensionText);

    std::size_t count() const { return names_->size(); }
    // Bare file name of entry index (0-based; index < count()).
    const std::string& name(std::size_t index) const { return (*names_)[index]; }
    const std::vector<std::string>& names() const { return *names_; }
    // The same names, held: a refresh gives the list new ones and never changes
    // these, so a holder reads them on while the list is refreshed, with no copy.
    std::shared_ptr<const std::vector<std::string>> sharedNames() const { return names_; }
    // The entry is a symbolic link (to a file of the link's owner).
    bool isLink(const std::string& name) const;

private:
    std::shared_ptr<const std::vector<std::string>> names_ = noNames(); // never null
    std::vector<std::string> links_; // sorted by bytes

    static const std::shared_ptr<const std::vector<std::string>>& noNames();
};

} // namespace kolvane
