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

FileResult readAll(int fd, std::size_t sizeHint, std::string& text, const InputFile::ChunkHook& hook)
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
        readSoFar += static_cast<std::size_t>(got);
        if (readSoFar >= sizeHint)
            pastEnd = readSoFar > sizeHint ? kChunk : kProbe;
    }
    return FileResult::success();
}

} // namespace

FileResult InputFile::readWhole(const std::string& path, std::string& text,
                                const ChunkHook& hook)
{
    text.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return FileResult::failure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return FileResult::failure(errno);
    if (S_ISDIR(info.st_mode))
        return FileResult::failure(EISDIR);
    if (!S_ISREG(info.st_mode))
        return FileResult::failure(FileError::NotRegularFile);

    if (static_cast<std::uintmax_t>(info.st_size) > SIZE_MAX)
        return FileResult::failure(ENOMEM);

    FileResult result;
    try {
        result = readAll(fd.get(), static_cast<std::size_t>(info.st_size), text, hook);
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
