#include "platform/files/NativeFile.h"

#include "platform/files/posix/FileStatus.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the umask

int flagsFor(NativeFile::Use use)
{
    switch (use) {
    case NativeFile::Use::Look:
    case NativeFile::Use::Remove: return O_PATH; // no access to the contents needed
    case NativeFile::Use::Read: return O_RDONLY;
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
    const bool held = folder != nullptr && folder->isOpen();
    const std::string path = held ? name : folder == nullptr ? name : folder->pathOf(name);
    const int at = held ? folder->handle() : AT_FDCWD;
    FileResultOr<NativeFile::Opened> found = opened(FileStatus::openRegular(at, path.c_str(), flags));
    if (!found.ok())
        return FileStatus::noFollowFailure(at, path.c_str(), found.result());
    return found;
}

FileResultOr<NativeFile::Opened> NativeFile::createNew(const std::string& path)
{
    // With O_EXCL a name already present, even as a dangling link, fails with EEXIST, which
    // isTaken() recognises.
    return opened(FileStatus::open(AT_FDCWD, path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CREAT | O_EXCL,
                                   kNewFileMode));
}

FileResult NativeFile::ownerAllows(const FolderHandle& folder, const Opened& file)
{
    struct stat output {};
    struct stat where {};
    if (::fstat(file.handle.get(), &output) != 0 || ::fstat(folder.handle(), &where) != 0)
        return FileResult::failure(errno);
    // Linux's protected_regular rule, for appends too and for every folder
    // others may write to: a file planted there by another user never
    // receives this user's text.
    const bool othersWrite = (where.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (output.st_uid == ::geteuid() || output.st_uid == where.st_uid || !othersWrite)
        return FileResult::success();
    return FileResult::failure(FileError::OtherUsersFile);
}

FileResultOr<NativeFile::Opened> NativeFile::createUnnamed(const FolderHandle& folder, const std::string& name)
{
    // Unnamed first where the file system can (Linux's O_TMPFILE) and the file
    // can then be named (through /proc, which a bare chroot lacks); elsewhere
    // it is made at its name at once.
    if (::access("/proc/self/fd", X_OK) == 0) {
        FileResultOr<FileStatus::Opened> made =
            FileStatus::open(folder.handle(), ".", O_WRONLY | O_APPEND | O_TMPFILE, kNewFileMode);
        if (made.ok())
            return opened(std::move(made));
    }
    return opened(FileStatus::open(folder.handle(), name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CREAT | O_EXCL,
                                   kNewFileMode));
}

FileResult NativeFile::nameMade(const FolderHandle& folder, Opened& file, const std::string& name)
{
    struct stat info {};
    if (::fstat(file.handle.get(), &info) != 0)
        return FileResult::failure(errno);
    if (info.st_nlink > 0)
        return FileResult::success(); // made at its name already
    // Never over a file that is there: EEXIST, which the caller takes as taken.
    const std::string self = "/proc/self/fd/" + std::to_string(file.handle.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder.handle(), name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return FileResult::failure(errno);
    return FileResult::success();
}

// Linux names a file made without a name only after the caller noted it. (A
// file system without O_TMPFILE names it at once; recovery keeps treating a
// file at the name there as not the pack's, as it always did.)
const bool NativeFile::kNamedWhenMade = false;

FileResultOr<std::uint64_t> NativeFile::madeAt(PlatformFile file)
{
    // POSIX keeps no birth time in fstat: the last status change, which is
    // never earlier than it.
    struct stat info {};
    if (::fstat(file, &info) != 0)
        return FileResult::failure(errno);
    return static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
}

bool NativeFile::isAbsent(const FileResult& failure)
{
    return failure.systemError == ENOENT;
}

bool NativeFile::isTaken(const FileResult& failure)
{
    return failure.systemError == EEXIST;
}

// Any process may write, cut, rename or remove a file another holds open.
const bool NativeFile::kHeldExcludesOthers = false;

FileResultOr<FileState> NativeFile::heldState(PlatformFile file, const FolderHandle* folder, const std::string& name)
{
    struct stat held {};
    if (::fstat(file, &held) != 0)
        return FileResult::failure(errno);
    struct stat named {};
    const bool inFolder = folder != nullptr && folder->isOpen();
    const std::string path = inFolder || folder == nullptr ? name : folder->pathOf(name);
    if (::fstatat(inFolder ? folder->handle() : AT_FDCWD, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return FileResult::failure(errno);
    const FileState state = FileStatus::stateOf(held);
    if (FileStatus::stateOf(named).identity != state.identity)
        return FileResult::failure(FileError::Replaced);
    return state;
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

NativeFile::Step NativeFile::readAt(PlatformFile file, std::uint64_t offset, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::pread(file, data, size, static_cast<off_t>(offset));
        if (got >= 0)
            return {static_cast<std::size_t>(got), 0};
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

FileResult NativeFile::removeName(const FolderHandle* folder, Opened& file, const std::string& name)
{
    FolderHandle byPath;
    std::string bare = name;
    if (folder == nullptr || !folder->isOpen()) {
        const std::size_t slash = name.rfind('/');
        if (FileResult opened = byPath.open(slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
            !opened.ok())
            return opened;
        bare = slash == std::string::npos ? name : name.substr(slash + 1);
        folder = &byPath;
    }
    const int at = folder->handle();
    // Moved aside first, then looked at: what is removed is the file moved, and
    // only when it is the one checked. A file saved at the name in between is
    // the one moved, and goes back. The aside name holds no dot, so no pack
    // lists it, and is no journal's name.
    std::random_device random;
    char aside[48];
    std::snprintf(aside, sizeof aside, "alldata-aside-%08x%08x", random(), random());
    if (::renameat2(at, bare.c_str(), at, aside, RENAME_NOREPLACE) != 0
        && (errno != EINVAL || ::renameat(at, bare.c_str(), at, aside) != 0))
        return FileResult::failure(errno);
    struct stat moved {};
    if (::fstatat(at, aside, &moved, AT_SYMLINK_NOFOLLOW) != 0)
        return FileResult::failure(errno);
    if (FileStatus::stateOf(moved) != file.state) {
        // Back, never over a file saved at the name meanwhile.
        if (::linkat(at, aside, at, bare.c_str(), 0) != 0 || ::unlinkat(at, aside, 0) != 0)
            return FileResult::failure(errno);
        return FileResult::failure(FileError::Replaced);
    }
    if (::unlinkat(at, aside, 0) != 0)
        return FileResult::failure(errno);
    return file.handle.close() ? FileResult::success() : FileResult::failure(errno);
}

FileResult NativeFile::syncFolderOf(const std::string& path)
{
    return FileStatus::syncFolderOf(path);
}

} // namespace kolvane
