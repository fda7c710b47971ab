#include "platform/files/InputFile.h"

#include "platform/files/posix/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

// Bytes asked of each read: small enough that a run is still in cache when the
// hook rewrites it.
constexpr std::size_t kChunk = 256 * 1024;
// Bytes asked of a read past the size the file had when opened: usually it finds the end.
constexpr std::size_t kProbe = 512;

FileResult readAll(int fd, std::size_t sizeHint, std::string& text, const InputFile::ChunkHook& hook,
                   const InputFile::StopCheck& stop)
{
    text.clear();
    // Room for the hook to double every run, for the probe that finds the end, and
    // for two bytes more.
    constexpr std::size_t kSlack = kProbe + 2;
    if (sizeHint > (text.max_size() - kSlack) / 2)
        return FileResult::failure(ENOMEM);
    const std::size_t wanted = 2 * sizeHint + kSlack;
    if (text.capacity() < wanted) {
        std::string().swap(text); // let go of the old block before taking a larger one
        text.reserve(wanted);
    }
    std::size_t readSoFar = 0;
    std::size_t pastEnd = kProbe; // grows once the file turns out longer than it was
    for (;;) {
        const std::size_t ask = readSoFar < sizeHint ? std::min(kChunk, sizeHint - readSoFar) : pastEnd;
        const std::size_t start = text.size();
        // Grows a run at a time, so the zero fill of resize() stays in cache.
        text.resize(start + ask);
        const ssize_t got = ::read(fd, text.data() + start, ask);
        if (got < 0) {
            const int error = errno;
            text.resize(start);
            if (error == EINTR)
                continue;
            text.clear();
            return FileResult::failure(error);
        }
        text.resize(start + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        if (hook && !hook(text, start)) {
            text.clear();
            return FileResult::failure(ENOMEM);
        }
        // After every read, so that a file that keeps growing cannot hold a stop off.
        if (stop && stop()) {
            text.clear();
            return FileResult::failure(FileError::Stopped);
        }
        readSoFar += static_cast<std::size_t>(got);
        if (readSoFar >= sizeHint)
            pastEnd = readSoFar > sizeHint ? kChunk : kProbe;
    }
    return FileResult::success();
}

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// Opens the file the link at path reaches, through that very link: the link is
// held open itself, so that the target read is the one of the link whose owner
// was looked at, whatever is put at the name meanwhile.
FileResult openThroughLink(const std::string& path, FileDescriptor& fd, struct stat& info)
{
    FileDescriptor link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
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
    if (!target.starts_with('/')) {
        const std::size_t slash = path.rfind('/');
        target.insert(0, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    }
    FileDescriptor opened(::open(target.c_str(), kReadFlags));
    if (!opened.valid())
        return FileResult::failure(errno);
    if (::fstat(opened.get(), &info) != 0)
        return FileResult::failure(errno);
    if (info.st_uid != linkInfo.st_uid)
        return FileResult::failure(EACCES);
    fd = std::move(opened);
    return FileResult::success();
}

} // namespace

FileResult InputFile::readWhole(const std::string& path, std::string& text, const ChunkHook& hook,
                                const StopCheck& stop, Reach reach)
{
    text.clear();
    FileDescriptor fd;
    struct stat info {};
    if (reach == Reach::SameOwnerLink) {
        const FileResult opened = openThroughLink(path, fd, info);
        if (!opened.ok)
            return opened;
    } else {
        // A plain file at the refresh: a link put in its place is not followed.
        fd = FileDescriptor(::open(path.c_str(), kReadFlags | O_NOFOLLOW));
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

    FileResult result;
    try {
        result = readAll(fd.get(), static_cast<std::size_t>(info.st_size), text, hook, stop);
    } catch (const std::bad_alloc&) {
        text.clear();
        result = FileResult::failure(ENOMEM);
    } catch (const std::length_error&) {
        text.clear();
        result = FileResult::failure(ENOMEM);
    }
    if (!result.ok)
        return result;
    if (!fd.close()) {
        const int error = errno;
        text.clear();
        return FileResult::failure(error);
    }
    return result;
}

} // namespace kolvane
