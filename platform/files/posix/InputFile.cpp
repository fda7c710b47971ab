#include "platform/files/InputFile.h"

#include "platform/files/WholeRead.h"
#include "platform/files/posix/FileDescriptor.h"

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

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// Opens the file the link name (in folder, or a path when folder is AT_FDCWD)
// reaches, through that very link: the link is held open itself, so that the
// target read is the one of the link whose owner was looked at, whatever is put
// at the name meanwhile.
FileResult openThroughLink(int folder, const std::string& name, FileDescriptor& fd, struct stat& info)
{
    FileDescriptor link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!link.valid())
        return FileResult::failure(errno);
    struct stat linkInfo {};
    if (::fstat(link.get(), &linkInfo) != 0)
        return FileResult::failure(errno);
    if (!S_ISLNK(linkInfo.st_mode))
        return FileResult::failure(FileError::Replaced);
    std::string target(static_cast<std::size_t>(linkInfo.st_size > 0 ? linkInfo.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size());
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
    FileDescriptor opened(::openat(folder, target.c_str(), kReadFlags));
    if (!opened.valid())
        return FileResult::failure(errno);
    if (::fstat(opened.get(), &info) != 0)
        return FileResult::failure(errno);
    if (info.st_uid != linkInfo.st_uid)
        return FileResult::failure(EACCES);
    fd = std::move(opened);
    return FileResult::success();
}

FileResult readAt(int folder, const std::string& name, TextBuffer& text, const InputFile::ChunkHook& hook,
                  const InputFile::StopCheck& stop, InputFile::Reach reach)
{
    text.clear();
    FileDescriptor fd;
    struct stat info {};
    if (reach == InputFile::Reach::SameOwnerLink) {
        const FileResult opened = openThroughLink(folder, name, fd, info);
        if (!opened.ok())
            return opened;
    } else {
        // A plain file at the refresh: a link put in its place is not followed.
        fd = FileDescriptor(::openat(folder, name.c_str(), kReadFlags | O_NOFOLLOW));
        if (!fd.valid())
            return FileResult::failure(errno);
        if (::fstat(fd.get(), &info) != 0)
            return FileResult::failure(errno);
    }
    if (S_ISDIR(info.st_mode))
        return FileResult::failure(EISDIR);
    if (!S_ISREG(info.st_mode))
        return FileResult::failure(FileError::NotRegularFile);

    if (static_cast<std::uintmax_t>(info.st_size) > SIZE_MAX)
        return FileResult::failure(ENOMEM);

    const FileResult result = readAll(fd.get(), static_cast<std::size_t>(info.st_size), text, hook, stop);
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
        return readAt(AT_FDCWD, folder.path() + name, text, hook, stop, reach);
    return readAt(static_cast<int>(folder.handle()), name, text, hook, stop, reach);
}

} // namespace kolvane
