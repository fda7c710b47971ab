#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kolvane {

// Outcome of one refresh: ok, or the system's reason why the folder could not be read.
struct ListRefresh {
    bool ok = true;
    std::string reason;
};

// The names of the regular files of one folder that match "*." + extension,
// letter case ignored, in ascending name order (ASCII case ignored, then bytes).
class MatchingFileList {
public:
    // Reads the folder anew, every time. An empty folder text gives an empty list
    // and no error; an unreadable folder gives an empty list and its reason.
    ListRefresh refresh(const std::string& folderText, const std::string& extensionText);

    std::size_t count() const { return names_.size(); }
    // Bare file name of entry index (0-based; index < count()).
    const std::string& name(std::size_t index) const { return names_[index]; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

} // namespace kolvane
