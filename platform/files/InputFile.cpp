#include "platform/files/InputFile.h"

#include "platform/files/FileDescriptor.h"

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

FileResult readAll(int fd, std::size_t sizeHint, std::string& text,
                   const InputFile::ChunkObserver& observer)
{
    text.clear();
    if (text.capacity() < sizeHint + sizeHint / 8 + 2) {
        std::string().swap(text); // let go of the old block before taking a larger one
        text.reserve(sizeHint + sizeHint / 8 + 2);
    }
    std::size_t filled = 0;
    for (;;) {
        // Grows a chunk at a time, so the zero fill of resize() stays in cache.
        text.resize(filled + kChunk);
        const ssize_t got = ::read(fd, text.data() + filled, kChunk);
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
