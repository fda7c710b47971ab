#include "platform/files/JournalFile.h"

#include "platform/files/posix/FileDescriptor.h"
#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr mode_t kJournalMode = 0600;

int descriptor(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

} // namespace

FileResult JournalFile::open(const std::string& path, bool create, Lock& lock)
{
    close();
    for (;;) {
        const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
        FileDescriptor fd(::open(path.c_str(), flags, kJournalMode));
        if (!fd.valid())
            return FileResult::failure(errno);
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return FileResult::failure(errno);
        if (!S_ISREG(info.st_mode))
            return FileResult::failure(FileError::NotRegularFile);
        if (info.st_uid != ::geteuid()) {
            lock = Lock::NotOurs;
            return FileResult::success();
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                lock = Lock::HeldByOther;
                return FileResult::success();
            }
            return FileResult::failure(errno);
        }
        // The holder that just let go may have removed it first: then it is not
        // the journal at the name any more, and the name is looked at again.
        struct stat atName {};
        if (::lstat(path.c_str(), &atName) != 0) {
            if (errno == ENOENT && create)
                continue;
            return FileResult::failure(errno);
        }
        if (atName.st_dev != info.st_dev || atName.st_ino != info.st_ino) {
            if (create)
                continue;
            return FileResult::failure(ENOENT);
        }
        path_ = path;
        handle_ = fd.release();
        lock = Lock::Held;
        return FileResult::success();
    }
}

FileResult JournalFile::read(std::string& bytes) const
{
    bytes.clear();
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(descriptor(handle_), chunk, sizeof chunk, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        if (got == 0)
            return FileResult::success();
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

FileResult JournalFile::writeDurably(std::string_view bytes)
{
    const int fd = descriptor(handle_);
    if (::ftruncate(fd, 0) != 0)
        return FileResult::failure(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(fd) != 0)
        return FileResult::failure(errno);
    return FileStatus::syncFolderOf(path_);
}

FileResult JournalFile::remove()
{
    if (::unlink(path_.c_str()) != 0) {
        const int error = errno;
        close();
        return FileResult::failure(error);
    }
    FileResult synced = FileStatus::syncFolderOf(path_);
    close();
    return synced;
}

void JournalFile::close()
{
    if (handle_ >= 0)
        ::close(descriptor(handle_));
    handle_ = -1;
}

} // namespace kolvane
