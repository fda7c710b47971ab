/*
 * Opens a folder to serve as the base of openat-style calls, after closing the one held before; an
 * empty text opens the current folder.
 */
#include "platform/files/FolderHandle.h"

#include <cerrno>
#include <fcntl.h>

namespace kolvane {

FileResult FolderHandle::open(const std::string& folderText)
{
    close();
    path_ = folderText;
    namesPath_ = folderText;
    handle_ = FileHandle(::open(folderText.empty() ? "." : folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle_.valid() ? FileResult::success() : FileResult::failure(errno);
}

} // namespace kolvane
