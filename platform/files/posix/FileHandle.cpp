#include "platform/files/FileHandle.h"

#include <cerrno>
#include <unistd.h>

namespace kolvane {

FileHandle::FileHandle(PlatformFile file) : file_(file < 0 ? kNoFile : file) {}

bool FileHandle::closeFile(PlatformFile file)
{
    // On Linux the descriptor is released even when close reports EINTR.
    return ::close(file) == 0 || errno == EINTR;
}

} // namespace kolvane
