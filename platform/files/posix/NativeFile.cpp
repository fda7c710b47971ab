/*
 * Opens, creates, writes, cuts, flushes and removes files through POSIX calls, and pairs each
 * opened handle with the state read for it. Both ways of opening go through FileStatus and then
 * opened(), which passes a failure on unchanged. Calls that return only a bool leave their cause
 * in errno, so lastError() has to be asked before another system call overwrites it.
 */
#include "platform/files/NativeFile.h"

#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the umask

int flagsFor(NativeFile::Use use)
{
    switch (use) {
    case NativeFile::Use::Look:
    // Such a descriptor cannot be read, written or fsynced.
    case NativeFile::Use::Remove: return O_PATH; // no access to the contents needed
    case NativeFile::Use::Append: return O_WRONLY | O_APPEND;
    case NativeFile::Use::Cut: return O_WRONLY;
    case NativeFile::Use::Flush: return O_RDONLY;
    }
    return O_RDONLY;
}

FileResultOr<NativeFile::Opened> opened(FileResultOr<FileStatus::Opened> found)
{
    if (!found.ok())
        return found.result();
    return NativeFile::Opened{std::move(found->handle), FileStatus::stateOf(found->info)};
}

} // namespace

const int NativeFile::kWriteStalled = EIO;

FileResult NativeFile::lastError()
{
    return FileResult::failure(errno);
}

FileResultOr<NativeFile::Opened> NativeFile::openRegular(const FolderHandle* folder, const std::string& name, Use use)
{
    const int flags = flagsFor(use) | O_NOFOLLOW;
    if (folder == nullptr || !folder->isOpen()) {
        const std::string path = folder == nullptr ? name : folder->pathOf(name);
        return opened(FileStatus::openRegular(AT_FDCWD, path.c_str(), flags));
    }
    return opened(FileStatus::openRegular(folder->handle(), name.c_str(), flags));
}

FileResultOr<NativeFile::Opened> NativeFile::createNew(const std::string& path)
{
    // With O_EXCL a name already present, even as a dangling link, fails with EEXIST, which
    // isTaken() recognises.
    return opened(FileStatus::open(AT_FDCWD, path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CREAT | O_EXCL,
                                   kNewFileMode));
}

bool NativeFile::isAbsent(const FileResult& failure)
{
    return failure.systemError == ENOENT;
}

bool NativeFile::isTaken(const FileResult& failure)
{
    return failure.systemError == EEXIST;
}

NativeFile::Step NativeFile::write(PlatformFile file, const char* data, std::size_t size)
{
    for (;;) {
        const ssize_t put = ::write(file, data, size);
        // A short count is a success: if 60 of 100 bytes were taken, the caller has to send the
        // other 40.
        if (put >= 0)
            return {static_cast<std::size_t>(put), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

bool NativeFile::setLength(PlatformFile file, std::uint64_t length)
{
    return ::ftruncate(file, static_cast<off_t>(length)) == 0;
}

bool NativeFile::flush(PlatformFile file)
{
    return ::fsync(file) == 0;
}

FileResult NativeFile::removeName(Opened& file, const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return FileResult::failure(errno);
    // The name is already gone here, so a failure from close does not mean the file is still in
    // its folder.
    return file.handle.close() ? FileResult::success() : FileResult::failure(errno);
}

FileResult NativeFile::syncFolderOf(const std::string& path)
{
    return FileStatus::syncFolderOf(path);
}

} // namespace kolvane
