#include "platform/files/JournalFile.h"

#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr mode_t kJournalMode = 0600;

} // namespace

FileResultOr<JournalFile::Lock> JournalFile::open(const std::string& path, Absent absent)
{
    close();
    const bool create = absent == Absent::Create;
    for (;;) {
        const int flags = O_RDWR | O_NOFOLLOW | (create ? O_CREAT : 0);
        FileResultOr<FileStatus::Opened> opened = FileStatus::open(AT_FDCWD, path.c_str(), flags, kJournalMode);
        if (!opened.ok())
            return opened.result();
        const struct stat& info = opened->info;
        if (!S_ISREG(info.st_mode))
            return FileResult::failure(FileError::NotRegularFile);
        if (info.st_uid != ::geteuid())
            return Lock::NotOurs;
        if (::flock(opened->handle.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Lock::HeldByOther;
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
        handle_ = std::move(opened->handle);
        return Lock::Held;
    }
}

FileResultOr<std::string> JournalFile::read() const
{
    std::string bytes;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(handle_.get(), chunk, sizeof chunk, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        if (got == 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

FileResult JournalFile::writeDurably(std::string_view bytes)
{
    const int fd = handle_.get();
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

} // namespace kolvane
