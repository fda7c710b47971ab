#include "platform/files/OutputFile.h"

#include "platform/files/posix/FileDescriptor.h"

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

FileResult writeAll(int fd, std::string_view data)
{
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failure(errno);
        }
        if (written == 0)
            return FileResult::failure(EIO);
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return FileResult::success();
}

bool sameFile(const struct stat& info, std::uint64_t device, std::uint64_t inode)
{
    return static_cast<std::uint64_t>(info.st_dev) == device
        && static_cast<std::uint64_t>(info.st_ino) == inode;
}

} // namespace

FileResult OutputFile::openForAppend(int& fd)
{
    if (opened_) {
        // The file this pack appends to must still be there: never create it anew.
        fd = ::open(path_.c_str(), kAppendFlags);
        return fd < 0 ? FileResult::failure(errno) : FileResult::success();
    }
    for (;;) {
        struct stat before {};
        if (::lstat(path_.c_str(), &before) == 0) {
            fd = ::open(path_.c_str(), kAppendFlags);
            if (fd < 0) {
                if (errno == ENOENT)
                    continue; // removed since the lstat: look again
                return FileResult::failure(errno);
            }
            existed_ = true;
            oldSize_ = static_cast<std::uint64_t>(before.st_size);
            return FileResult::success();
        }
        if (errno != ENOENT)
            return FileResult::failure(errno);
        // Absent: create it, and only it, so that restore removes nothing it did not make.
        fd = ::open(path_.c_str(), kAppendFlags | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue; // made since the lstat: look again
            return FileResult::failure(errno);
        }
        existed_ = false;
        oldSize_ = 0;
        return FileResult::success();
    }
}

FileResult OutputFile::append(std::string_view data)
{
    int rawFd = -1;
    FileResult opened = openForAppend(rawFd);
    if (!opened.ok)
        return opened;
    FileDescriptor fd(rawFd);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return FileResult::failure(errno);
    if (!opened_) {
        // A FIFO or device with a reader opens: it is refused before anything is written.
        if (!S_ISREG(info.st_mode))
            return notRegular(info);
        opened_ = true;
        device_ = static_cast<std::uint64_t>(info.st_dev);
        inode_ = static_cast<std::uint64_t>(info.st_ino);
        if (existed_) // the size of the file that was actually opened
            oldSize_ = static_cast<std::uint64_t>(info.st_size);
    } else if (!S_ISREG(info.st_mode)) {
        return notRegular(info);
    } else if (!sameFile(info, device_, inode_)) {
        return FileResult::failure(FileError::Replaced);
    }

    FileResult written = writeAll(fd.get(), data);
    if (!written.ok)
        return written;
    if (!fd.close())
        return FileResult::failure(errno);
    return FileResult::success();
}

FileResult OutputFile::restore()
{
    if (!opened_)
        return FileResult::success();
    if (!existed_) {
        struct stat info {};
        if (::lstat(path_.c_str(), &info) != 0)
            return errno == ENOENT ? FileResult::success() : FileResult::failure(errno);
        if (!sameFile(info, device_, inode_))
            return FileResult::success();
        if (::unlink(path_.c_str()) != 0)
            return FileResult::failure(errno);
        opened_ = false;
        return FileResult::success();
    }
    FileDescriptor fd(::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return errno == ENOENT ? FileResult::success() : FileResult::failure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return FileResult::failure(errno);
    if (!sameFile(info, device_, inode_))
        return FileResult::success();
    if (::ftruncate(fd.get(), static_cast<off_t>(oldSize_)) != 0)
        return FileResult::failure(errno);
    if (!fd.close())
        return FileResult::failure(errno);
    opened_ = false;
    return FileResult::success();
}

} // namespace kolvane
