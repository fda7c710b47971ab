#include "platform/files/InputFile.h"

#include "platform/files/WholeRead.h"
#include "platform/files/posix/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

FileResult readAll(int fd, std::size_t sizeHint, TextBuffer& text, const InputFile::ChunkHook& hook,
                   const InputFile::StopCheck& stop)
{
    const WholeRead::ReadFunction read = [fd](char* into, std::size_t ask) {
        for (;;) {
            const ssize_t got = ::read(fd, into, ask);
            if (got >= 0)
                return WholeRead::Step{static_cast<std::size_t>(got), 0};
            if (errno != EINTR)
                return WholeRead::Step{0, errno};
        }
    };
    return WholeRead::run(read, sizeHint, ENOMEM, text, hook, stop);
}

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

FileResult readAt(int folder, const std::string& name, TextBuffer& text, const InputFile::ChunkHook& hook,
                  const InputFile::StopCheck& stop, InputFile::Reach reach)
{
    text.clear();
    // A plain file at the refresh: a link put in its place is not followed.
    FileResultOr<FileStatus::Opened> opened = reach == InputFile::Reach::SameOwnerLink
        ? openThroughLink(folder, name)
        : FileStatus::openRegular(folder, name.c_str(), kReadFlags | O_NOFOLLOW);
    if (!opened.ok())
        return opened.result();
    FileHandle& fd = opened->handle;
    if (static_cast<std::uintmax_t>(opened->info.st_size) > SIZE_MAX)
        return FileResult::failure(ENOMEM);

    const FileResult result = readAll(fd.get(), static_cast<std::size_t>(opened->info.st_size), text, hook, stop);
    if (!result.ok())
        return result;
    if (!fd.close()) {
        const int error = errno;
        text.clear();
        return FileResult::failure(error);
    }
    return result;
}

} // namespace

FileResult InputFile::readWhole(const std::string& path, TextBuffer& text, const ChunkHook& hook,
                                const StopCheck& stop, Reach reach)
{
    return readAt(AT_FDCWD, path, text, hook, stop, reach);
}

FileResult InputFile::readWhole(const FolderHandle& folder, const std::string& name, TextBuffer& text,
                                const ChunkHook& hook, const StopCheck& stop, Reach reach)
{
    if (!folder.isOpen())
        return readAt(AT_FDCWD, folder.pathOf(name), text, hook, stop, reach);
    return readAt(folder.handle(), name, text, hook, stop, reach);
}

} // namespace kolvane
