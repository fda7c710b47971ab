#include "platform/files/InputFile.h"

#include "platform/files/FileHandle.h"
#include "platform/files/windows/FileOwner.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/OpenFailure.h"
#include "platform/files/windows/SharedOpen.h"
#include "platform/files/windows/SystemQueries.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace kolvane {

namespace {

// Other programs may go on reading, writing, renaming or deleting an input
// meanwhile, as on POSIX; one that holds it without sharing makes the open fail.
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;

// A name that was a plain file at the refresh, open in file with attributes:
// a link (a reparse point that stands for another name) put there since is
// refused, not followed. Reparse points that are the file's own data (cloud
// placeholders, deduplicated files) are opened again and read as the file.
FileResult settleReparse(const std::wstring& path, FileHandle& file, DWORD attributes, std::uint64_t& size)
{
    const DWORD tag = SystemQueries::current().reparseTag(file.get(), attributes);
    if (tag == 0)
        return FileResult::success();
    if (IsReparseTagNameSurrogate(tag))
        return FileResult::failure(FileError::TooManyLinks);
    HandleInfo itself;
    FileResult described = HandleInfo::of(file.get(), itself);
    if (!described.ok())
        return described;
    file = SharedOpen::open(path.c_str(), GENERIC_READ, kSharing, OPEN_EXISTING, kFlags);
    if (!file.valid())
        return OpenFailure::of(path, GetLastError());
    HandleInfo reached;
    described = HandleInfo::of(file.get(), reached);
    if (!described.ok())
        return described;
    size = reached.size;
    return reached.sameFileAs(itself) ? FileResult::success() : FileResult::failure(FileError::Replaced);
}

// A symbolic link: the file it reaches is read only when it has the link's
// owner. The link is held open meanwhile, without write or delete sharing, so
// the target opened is the one of the link whose owner was looked at.
FileResult openThroughLink(const std::wstring& path, FileHandle& file)
{
    FileHandle link = SharedOpen::open(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (!link.valid())
        return OpenFailure::of(path, GetLastError());
    if (SystemQueries::current().reparseTag(link.get(), FILE_ATTRIBUTE_REPARSE_POINT) != IO_REPARSE_TAG_SYMLINK)
        return FileResult::failure(FileError::Replaced);
    file = SharedOpen::open(path.c_str(), GENERIC_READ | READ_CONTROL, kSharing, OPEN_EXISTING, kFlags);
    if (!file.valid())
        return OpenFailure::of(path, GetLastError());
    const FileResultOr<bool> may = FileOwner::linkMayReach(link.get(), file.get());
    if (!may.ok())
        return may.result();
    return *may ? FileResult::success() : FileResult::failure(ERROR_ACCESS_DENIED);
}

} // namespace

const int InputFile::kNoMemory = ERROR_NOT_ENOUGH_MEMORY;

FileResult InputFile::open(const FolderHandle& folder, const std::string& name, Reach reach)
{
    return open(folder.pathOf(name), reach);
}

FileResult InputFile::open(const std::string& path, Reach reach)
{
    close();
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    FileHandle file;
    if (reach == Reach::SameOwnerLink) {
        FileResult opened = openThroughLink(widePath, file);
        if (!opened.ok())
            return opened;
    } else {
        file = SharedOpen::open(widePath.c_str(), GENERIC_READ, kSharing, OPEN_EXISTING,
                                kFlags | FILE_FLAG_OPEN_REPARSE_POINT);
        if (!file.valid())
            return OpenFailure::of(widePath, GetLastError());
    }
    // Pipes, consoles and devices are refused: reading them could block.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return FileResult::failure(FileError::NotRegularFile);
    // The kind and the size from two queries of the file alone; its identity (a
    // query of the volume, as costly as the read of a small file) is asked only
    // where a reparse point must be told apart from the file it stands for.
    FILE_BASIC_INFO basic {};
    FILE_STANDARD_INFO standard {};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard))
        return FileResult::failure(static_cast<int>(GetLastError()));
    std::uint64_t size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    const DWORD attributes = basic.FileAttributes;
    if (reach == Reach::Direct) {
        FileResult settled = settleReparse(widePath, file, attributes, size);
        if (!settled.ok())
            return settled;
    }
    opened(std::move(file), size);
    return FileResult::success();
}

InputFile::Step InputFile::readOnce(char* into, std::size_t ask)
{
    constexpr std::size_t kMostPerRead = 1u << 30;
    DWORD got = 0;
    if (!ReadFile(handle_.get(), into, static_cast<DWORD>(std::min(ask, kMostPerRead)), &got, nullptr))
        return {0, static_cast<int>(GetLastError())};
    return {got, 0};
}

} // namespace kolvane
