#include "platform/files/FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kolvane {

FolderHandle::~FolderHandle()
{
    close();
}

FileResult FolderHandle::open(const std::string& folderText)
{
    close();
    path_ = folderText;
    const int fd = ::open(folderText.empty() ? "." : folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FileResult::failure(errno);
    handle_ = fd;
    open_ = true;
    return FileResult::success();
}

void FolderHandle::close()
{
    if (open_ && handle_ >= 0)
        ::close(static_cast<int>(handle_));
    path_.clear();
    handle_ = -1;
    open_ = false;
}

} // namespace kolvane
