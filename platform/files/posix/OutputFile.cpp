/*
 * Creates, appends to, cuts, syncs and removes an output file, opening it afresh for each call and
 * holding no descriptor in between. What links the calls is a FileState kept by the caller:
 * prepare() or state() gives the first, and append() takes the expected one and hands back the
 * next. append(), truncate() and remove() compare it with the file found now before changing
 * anything, while sync() compares the identity alone. Each append therefore needs the state left
 * by the one before, also when that one failed partway.
 */
#include "platform/files/OutputFile.h"

#include "platform/files/posix/FileDescriptor.h"
#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask

FileResult notRegular(const struct stat& info)
{
    return S_ISDIR(info.st_mode) ? FileResult::failure(EISDIR)
                                 : FileResult::failure(FileError::NotRegularFile);
}

FileResult writeAll(int fd, std::string_view data, std::size_t& written)
{
    // Counts what reached the file also when the call fails, since appendAt() works out the new
    // end from it. If write takes 4 of 10 bytes and then fails, this is 4.
    written = 0;
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, next, left);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        // Nothing taken and no error would otherwise repeat this loop without end.
        if (put == 0)
            return FileResult::failure(EIO);
        next += put;
        left -= static_cast<std::size_t>(put);
        written += static_cast<std::size_t>(put);
    }
    return FileResult::success();
}

// Opens the regular file name in folder (a path when folder is AT_FDCWD) with
// flags, never through a link, and tells its state.
FileResult openRegularAt(int folder, const std::string& name, int flags, FileDescriptor& fd, FileState& state)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO with no other end, so that the kind check
    // below is reached or the open fails at once.
    fd = FileDescriptor(::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return FileResult::failure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return FileResult::failure(errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(info);
    state = FileStatus::stateOf(info);
    return FileResult::success();
}

FileResult openRegular(const std::string& path, int flags, FileDescriptor& fd, FileState& state)
{
    return openRegularAt(AT_FDCWD, path, flags, fd, state);
}

FileResult matches(const FileState& now, const FileState& expected, bool exact, std::uint64_t size)
{
    if (now.identity != expected.identity)
        return FileResult::failure(FileError::Replaced);
    // Exact asks for the expected size; otherwise the file need only hold size bytes, and
    // expected.size is ignored. With expected.size 100 and size 60, a file of 120 bytes fails the
    // exact test but passes the other, and one of 50 fails both.
    if (exact ? now.size != expected.size : now.size < size)
        return FileResult::failure(FileError::ChangedByOther);
    return FileResult::success();
}

} // namespace

FileResult OutputFile::prepare(const std::string& path, FileState& state, bool& created)
{
    for (;;) {
        FileDescriptor fd;
        FileResult opened = openRegular(path, O_WRONLY | O_APPEND, fd, state);
        // ENOENT can also mean a missing folder. The create below then fails with the same code
        // and ends the loop.
        if (opened.ok() || opened.systemError != ENOENT) {
            created = false;
            // An existing file is opened for writing and closed again unchanged, so a refused
            // access shows here and not first at an append.
            return opened.ok() && !fd.close() ? FileResult::failure(errno) : opened;
        }
        // Absent: make it, and only it, so that nobody else's file is ever taken for ours.
        fd = FileDescriptor(::open(path.c_str(), kAppendFlags | O_CREAT | O_EXCL, kNewFileMode));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue; // made meanwhile: look again
            return FileResult::failure(errno);
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return FileResult::failure(errno);
        // No check of the kind is needed: this open can only have made a new regular file.
        state = FileStatus::stateOf(info);
        created = true;
        return fd.close() ? FileResult::success() : FileResult::failure(errno);
    }
}

namespace {

FileResult appendAt(int folder, const std::string& name, std::string_view data, const FileState& expected,
                    FileState& after)
{
    // A failure before the first write leaves the caller with the state it passed in.
    after = expected;
    FileDescriptor fd;
    FileState before;
    // The check that nobody replaced or changed the file costs one fstat of the
    // descriptor this write goes through.
    FileResult opened = openRegularAt(folder, name, O_WRONLY | O_APPEND, fd, before);
    if (!opened.ok())
        return opened;
    FileResult same = matches(before, expected, true, 0);
    if (!same.ok())
        return same;
    std::size_t written = 0;
    FileResult wrote = writeAll(fd.get(), data, written);
    // Where this call's bytes end, also after a write cut short. Bytes another
    // writer slipped in before them show as a size that differs from this at
    // the next append or at restore, which is where they are caught.
    after = before;
    // With 100 bytes before and 30 of 50 written, the caller gets 130 together with the error,
    // enough to go on from there or to cut back to 100.
    after.size += written;
    if (!wrote.ok())
        return wrote;
    if (!fd.close())
        return FileResult::failure(errno);
    return FileResult::success();
}

} // namespace

FileResult OutputFile::append(const std::string& path, std::string_view data, const FileState& expected,
                              FileState& after)
{
    return appendAt(AT_FDCWD, path, data, expected, after);
}

FileResult OutputFile::append(const FolderHandle& folder, const std::string& name, std::string_view data,
                              const FileState& expected, FileState& after)
{
    // Path and name are joined as they stand, with no separator put between them.
    if (!folder.isOpen())
        return appendAt(AT_FDCWD, folder.path() + name, data, expected, after);
    return appendAt(static_cast<int>(folder.handle()), name, data, expected, after);
}

FileResult OutputFile::state(const std::string& path, FileState& state)
{
    struct stat info {};
    // lstat does not follow a link, so a link is reported as not regular, in line with O_NOFOLLOW
    // in the opens.
    if (::lstat(path.c_str(), &info) != 0)
        return FileResult::failure(errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(info);
    state = FileStatus::stateOf(info);
    return FileResult::success();
}

FileResult OutputFile::truncate(const std::string& path, const FileState& expected, bool exact,
                                std::uint64_t size)
{
    FileDescriptor fd;
    FileState now;
    FileResult opened = openRegular(path, O_WRONLY, fd, now);
    if (!opened.ok())
        return opened;
    FileResult same = matches(now, expected, exact, size);
    if (!same.ok())
        return same;
    // The check and the cut go through one descriptor, so both concern the same file. When exact
    // is false, matches() has just found at least size bytes, so the cut does not lengthen the
    // file. The fsync makes the new length durable before success is reported.
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0 || ::fsync(fd.get()) != 0)
        return FileResult::failure(errno);
    return fd.close() ? FileResult::success() : FileResult::failure(errno);
}

FileResult OutputFile::remove(const std::string& path, const FileState& expected, bool exact)
{
    FileState now;
    FileResult looked = state(path, now);
    if (!looked.ok())
        return looked;
    // With exact false, the 0 lets any length pass and the identity alone decides.
    FileResult same = matches(now, expected, exact, 0);
    if (!same.ok())
        return same;
    if (::unlink(path.c_str()) != 0)
        return FileResult::failure(errno);
    // The removal lasts through a crash only once the folder is synced. A failure here comes after
    // the name has gone.
    return FileStatus::syncFolderOf(path);
}

FileResult OutputFile::sync(const std::string& path, const FileIdentity& identity)
{
    FileDescriptor fd;
    FileState now;
    FileResult opened = openRegular(path, O_RDONLY, fd, now);
    if (!opened.ok())
        return opened;
    if (now.identity != identity)
        return FileResult::failure(FileError::Replaced);
    // fsync covers the file's data and not just what this descriptor wrote, so a fresh read-only
    // one also flushes earlier appends.
    if (::fsync(fd.get()) != 0)
        return FileResult::failure(errno);
    return fd.close() ? FileResult::success() : FileResult::failure(errno);
}

} // namespace kolvane
