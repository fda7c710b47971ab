#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileResult.h"

#include <string>

namespace kolvane {

// A folder held open, so that the files in it are reached with no walk of the
// folder's path for each one. It stays the folder that was at the path when it
// was opened: on POSIX its files are opened relative to it even if it is moved
// meanwhile; on Windows it is held without delete sharing, so that nobody can
// move or remove it while it is open, and its files are named by its full path,
// made once at the open.
class FolderHandle {
public:
    FolderHandle() = default;
    FolderHandle(FolderHandle&&) noexcept = default;
    FolderHandle& operator=(FolderHandle&&) noexcept = default;

    // Opens the folder of folderText, a folder text that ends with the separator.
    FileResult open(const std::string& folderText);
    bool isOpen() const { return handle_.valid(); }
    // The folder text given to open, also when it failed.
    const std::string& path() const { return path_; }
    // The path the system's file calls take for the file name in the folder, name
    // kept exactly as given: the folder's full path on Windows once open, the
    // folder text otherwise.
    std::string pathOf(const std::string& name) const { return namesPath_ + name; }
    // The platform's handle for it, for the platform's sources.
    PlatformFile handle() const { return handle_.get(); }
    void close();

private:
    std::string path_;
    std::string namesPath_;
    FileHandle handle_;
};

} // namespace kolvane
