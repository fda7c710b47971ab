#pragma once

#include "platform/files/FileResult.h"

#include <cstdint>
#include <string>

namespace kolvane {

// A folder held open, so that the files in it are reached by their bare names
// with no walk of the folder's path for each one. It stays the folder that was
// at the path when it was opened, even if that folder is moved meanwhile.
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens the folder of folderText, a folder text that ends with the separator.
    FileResult open(const std::string& folderText);
    bool isOpen() const { return open_; }
    // The folder text given to open, also when it failed: the file calls given a
    // handle that is not open name their files by this path.
    const std::string& path() const { return path_; }
    // The platform's handle for it, for the platform's sources.
    std::intptr_t handle() const { return handle_; }
    void close();

private:
    std::string path_;
    std::intptr_t handle_ = -1;
    bool open_ = false;
};

} // namespace kolvane
