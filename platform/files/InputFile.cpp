#include "platform/files/InputFile.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

// Bytes asked of each read: small enough that a run is still in cache when the
// observer looks at it.
constexpr std::size_t kChunk = 256 * 1024;
// Bytes asked of a read past the size the file had when opened: usually it finds the end.
constexpr std::size_t kProbe = 512;

FileResult readAll(int fd, std::size_t sizeHint, std::string& text,
                   const InputFile::ChunkObserver& observer)
{
    text.clear();
    const std::size_t wanted = sizeHint + std::max(sizeHint / 8, kProbe) + 2;
    if (text.capacity() < wanted) {
        std::string().swap(text); // let go of the old block before taking a larger one
        text.reserve(wanted);
    }
    std::size_t filled = 0;
    std::size_t pastEnd = kProbe; // grows once the file turns out longer than it was
    for (;;) {
        const std::size_t ask = filled < sizeHint ? std::min(kChunk, sizeHint - filled) : pastEnd;
        // Grows a run at a time, so the zero fill of resize() stays in cache.
        text.resize(filled + ask);
        const ssize_t got = ::read(fd, text.data() + filled, ask);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            text.clear();
            return FileResult::failure(error);
        }
        if (got == 0)
            break;
        if (observer)
            observer(text.data() + filled, static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
        if (filled >= sizeHint)
            pastEnd = filled > sizeHint ? kChunk : kProbe;
    }
    text.resize(filled);
    return FileResult::success();
}

} // namespace

FileResult InputFile::readWhole(const std::string& path, std::string& text,
                                const ChunkObserver& observer)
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
        return FileResult::failure(FileResult::kNotRegularFile);

    FileResult result;
    try {
        result = readAll(fd.get(), static_cast<std::size_t>(info.st_size), text, observer);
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
