#include "platform/files/InputFile.h"

#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr int kReadFlags = O_RDONLY;

// Opens the file the link name (in folder, or a path when folder is AT_FDCWD)
// reaches, through that very link: the link is held open itself, so that the
// target read is the one of the link whose owner was looked at, whatever is put
// at the name meanwhile.
FileResultOr<FileStatus::Opened> openThroughLink(int folder, const std::string& name)
{
    FileResultOr<FileStatus::Opened> link = FileStatus::open(folder, name.c_str(), O_PATH | O_NOFOLLOW);
    if (!link.ok())
        return link;
    const struct stat& linkInfo = link->info;
    if (!S_ISLNK(linkInfo.st_mode))
        return FileResult::failure(FileError::Replaced);
    std::string target(static_cast<std::size_t>(linkInfo.st_size > 0 ? linkInfo.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlinkat(link->handle.get(), "", target.data(), target.size());
    if (length < 0)
        return FileResult::failure(errno);
    if (static_cast<std::size_t>(length) >= target.size())
        return FileResult::failure(FileError::Replaced); // the link is not the one looked at
    target.resize(static_cast<std::size_t>(length));
    // A relative target is relative to the link's own folder.
    if (!target.starts_with('/') && folder == AT_FDCWD) {
        const std::size_t slash = name.rfind('/');
        target.insert(0, slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    }
    FileResultOr<FileStatus::Opened> opened = FileStatus::open(folder, target.c_str(), kReadFlags);
    if (!opened.ok())
        return opened;
    if (opened->info.st_uid != linkInfo.st_uid)
        return FileResult::failure(EACCES);
    FileResult regular = FileStatus::regularOnly(opened->info);
    if (!regular.ok())
        return regular;
    return opened;
}

} // namespace

const int InputFile::kNoMemory = ENOMEM;

FileResult InputFile::open(const std::string& path, Reach reach)
{
    close();
    // A plain file at the refresh: a link put in its place is not followed.
    FileResultOr<FileStatus::Opened> opened = reach == Reach::SameOwnerLink
        ? openThroughLink(AT_FDCWD, path)
        : FileStatus::openRegular(AT_FDCWD, path.c_str(), kReadFlags | O_NOFOLLOW);
    if (!opened.ok())
        return opened.result();
    this->opened(std::move(opened->handle), static_cast<std::uint64_t>(opened->info.st_size));
    return FileResult::success();
}

FileResult InputFile::open(const FolderHandle& folder, const std::string& name, Reach reach)
{
    if (!folder.isOpen())
        return open(folder.pathOf(name), reach);
    close();
    FileResultOr<FileStatus::Opened> opened = reach == Reach::SameOwnerLink
        ? openThroughLink(folder.handle(), name)
        : FileStatus::openRegular(folder.handle(), name.c_str(), kReadFlags | O_NOFOLLOW);
    if (!opened.ok())
        return opened.result();
    this->opened(std::move(opened->handle), static_cast<std::uint64_t>(opened->info.st_size));
    return FileResult::success();
}

InputFile::Step InputFile::readOnce(char* into, std::size_t ask)
{
    for (;;) {
        const ssize_t got = ::read(handle_.get(), into, ask);
        if (got >= 0)
            return {static_cast<std::size_t>(got), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

} // namespace kolvane
