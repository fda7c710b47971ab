/*
 * Opens a name relative to a folder descriptor and judges it by fstat of the descriptor, so that
 * the type and size seen are those of the file held open, whatever is put at the name later.
 * openRegular chains open and regularOnly, while noFollowFailure refines a failure after the fact.
 * syncFolderOf works from a path's text alone.
 */
#include "platform/files/posix/FileStatus.h"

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

FileResultOr<FileStatus::Opened> FileStatus::open(int folder, const char* name, int flags, mode_t mode)
{
    Opened opened;
    opened.handle = FileHandle(::openat(folder, name, flags | O_CLOEXEC | O_NONBLOCK, mode));
    if (!opened.handle.valid())
        return FileResult::failure(errno);
    if (::fstat(opened.handle.get(), &opened.info) != 0)
        return FileResult::failure(errno);
    return opened;
}

FileResult FileStatus::noFollowFailure(int folder, const char* name, const FileResult& failure)
{
    struct stat info {};
    // ELOOP can also come from links in the folders leading to name, so the name itself is looked
    // at; if that finds no link, the first failure stands.
    if (failure.systemError == ELOOP && ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return FileResult::failure(FileError::IsLink);
    return failure;
}

FileResult FileStatus::regularOnly(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return FileResult::success();
    return S_ISDIR(info.st_mode) ? FileResult::failure(EISDIR) : FileResult::failure(FileError::NotRegularFile);
}

FileResultOr<FileStatus::Opened> FileStatus::openRegular(int folder, const char* name, int flags, mode_t mode)
{
    FileResultOr<Opened> opened = open(folder, name, flags, mode);
    if (!opened.ok())
        return opened;
    FileResult regular = regularOnly(opened->info);
    if (!regular.ok())
        return regular;
    return opened;
}

FileResult FileStatus::syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "out/a.txt" gives "out"; without the slash == 0
    // case the root would become an empty path, which open refuses.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    FileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return FileResult::failure(errno);
    // Some file systems cannot sync a folder; their entries are as durable as they get.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        return FileResult::failure(errno);
    return fd.close() ? FileResult::success() : FileResult::failure(errno);
}

} // namespace kolvane
