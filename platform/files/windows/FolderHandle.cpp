#include "platform/files/FolderHandle.h"

namespace kolvane {

// Here the folder is named by its path for every file, as before.
FolderHandle::~FolderHandle()
{
    close();
}

FileResult FolderHandle::open(const std::string& folderText)
{
    path_ = folderText;
    open_ = true;
    return FileResult::success();
}

void FolderHandle::close()
{
    path_.clear();
    open_ = false;
}

} // namespace kolvane
