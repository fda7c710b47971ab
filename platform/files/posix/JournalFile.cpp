#include "platform/files/JournalFile.h"

#include "platform/files/NativeFile.h"
#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kolvane {

namespace {

constexpr mode_t kJournalMode = 0600;

} // namespace

namespace {

// The folder text and the bare name of path.
std::pair<std::string, std::string> split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The whole file as a byte range, for the record locks.
struct flock wholeFile(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

// Whether a lock of the other kind is held on fd: a POSIX record lock, as the
// Windows build takes it under Wine and Samba takes it for a share's clients.
bool recordLockHeld(int fd)
{
    struct flock range = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Some file systems cannot sync a folder; their entries are as durable as they get.
FileResult syncFolder(int folder)
{
    if (::fsync(folder) != 0 && errno != EINVAL && errno != EROFS)
        return FileResult::failure(errno);
    return FileResult::success();
}

} // namespace

FileResultOr<JournalFile::Lock> JournalFile::open(const std::string& path, Absent absent)
{
    close();
    const bool create = absent == Absent::Create;
    const auto [folderText, name] = split(path);
    FolderHandle folder;
    if (FileResult opened = folder.open(folderText); !opened.ok())
        return opened;
    for (;;) {
        const int flags = O_RDWR | O_NOFOLLOW | (create ? O_CREAT : 0);
        FileResultOr<FileStatus::Opened> opened = FileStatus::open(folder.handle(), name.c_str(), flags, kJournalMode);
        if (!opened.ok())
            return FileStatus::noFollowFailure(folder.handle(), name.c_str(), opened.result());
        const struct stat& info = opened->info;
        if (!S_ISREG(info.st_mode))
            return FileResult::failure(FileError::NotRegularFile);
        // Another user's: a live pack of theirs holds it, or it is never ours to use.
        if (info.st_uid != ::geteuid()) {
            if ((::flock(opened->handle.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                || recordLockHeld(opened->handle.get()))
                return Lock::HeldByOther;
            return Lock::NotOurs;
        }
        if (::flock(opened->handle.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Lock::HeldByOther;
            return FileResult::failure(errno);
        }
        // And an open file description lock beside it: flock and POSIX record
        // locks never meet, and the Windows build's LockFileEx arrives as the
        // latter (Wine, Samba). This one conflicts with record locks and, like
        // flock, goes with the descriptor when the process ends.
        struct flock range = wholeFile(F_WRLCK);
        if (::fcntl(opened->handle.get(), F_OFD_SETLK, &range) != 0) {
            if (errno == EAGAIN || errno == EACCES)
                return Lock::HeldByOther;
            // A file system without record locks: flock alone is what it has.
            if (errno != EINVAL && errno != ENOLCK && errno != EOPNOTSUPP)
                return FileResult::failure(errno);
        }
        // The holder that just let go may have removed it first: then it is not
        // the journal at the name any more, and the name is looked at again.
        struct stat atName {};
        if (::fstatat(folder.handle(), name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && create)
                continue;
            return FileResult::failure(errno);
        }
        if (!sameFile(atName, info)) {
            if (create)
                continue;
            return FileResult::failure(ENOENT);
        }
        path_ = path;
        folder_ = std::move(folder);
        handle_ = std::move(opened->handle);
        return Lock::Held;
    }
}

namespace {

FileResultOr<FileIdentity> identityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileResult::failure(errno);
    return FileStatus::stateOf(info).identity;
}

} // namespace

FileResultOr<std::uint64_t> JournalFile::madeAt() const
{
    return NativeFile::madeAt(handle_.get());
}

FileResultOr<FileIdentity> JournalFile::identity() const
{
    return identityOf(handle_.get());
}

FileResultOr<FileIdentity> JournalFile::folderIdentity() const
{
    return identityOf(folder_.handle());
}

FileResultOr<std::string> JournalFile::read(std::size_t limit) const
{
    std::string bytes(limit, '\0');
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t got = ::pread(handle_.get(), bytes.data() + done, limit - done, static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

namespace {

FileResult writeAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    return FileResult::success();
}

} // namespace

FileResult JournalFile::writeOver(std::string_view bytes)
{
    return writeAll(handle_.get(), bytes);
}

FileResult JournalFile::writeDurably(std::string_view bytes)
{
    const int fd = handle_.get();
    if (::ftruncate(fd, 0) != 0)
        return FileResult::failure(errno);
    if (FileResult written = writeAll(fd, bytes); !written.ok())
        return written;
    if (::fsync(fd) != 0)
        return FileResult::failure(errno);
    return syncFolder(folder_.handle());
}

FileResult JournalFile::remove()
{
    const std::string name = split(path_).second;
    // Only the journal this object holds: a name that leads elsewhere now is
    // another pack's journal (or anyone's file), never ours to remove.
    struct stat held {};
    struct stat atName {};
    if (::fstat(handle_.get(), &held) != 0)
        return FileResult::failure(errno);
    if (::fstatat(folder_.handle(), name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        close();
        return FileResult::failure(error);
    }
    if (!sameFile(held, atName)) {
        close();
        return FileResult::failure(FileError::Replaced);
    }
    if (::unlinkat(folder_.handle(), name.c_str(), 0) != 0)
        return FileResult::failure(errno);
    FileResult synced = syncFolder(folder_.handle());
    close();
    return synced;
}

} // namespace kolvane
