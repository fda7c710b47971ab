#include "platform/files/posix/FileStatus.h"

#include "platform/files/posix/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kolvane {

FileState FileStatus::stateOf(const struct stat& info)
{
    FileState state;
    state.identity.volume = static_cast<std::uint64_t>(info.st_dev);
    state.identity.file = static_cast<std::uint64_t>(info.st_ino);
    state.size = static_cast<std::uint64_t>(info.st_size);
    return state;
}

FileResult FileStatus::syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return FileResult::failure(errno);
    // Some file systems cannot sync a folder; their entries are as durable as they get.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        return FileResult::failure(errno);
    return fd.close() ? FileResult::success() : FileResult::failure(errno);
}

} // namespace kolvane
