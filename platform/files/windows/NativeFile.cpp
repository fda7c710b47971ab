#include "platform/files/NativeFile.h"

#include "platform/files/windows/HandleCalls.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/OpenFailure.h"
#include "platform/files/windows/SharedOpen.h"
#include "platform/files/windows/SystemQueries.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <algorithm>

namespace kolvane {

namespace {

// Appends only: every write lands at the end. Readers may share the file; no
// other writer while it is held, so that the size checked before a write is
// the size the write starts from, and the size checked before a cut is the
// size that is cut.
constexpr DWORD kAppendAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kNoOtherWriter = FILE_SHARE_READ;
constexpr DWORD kAnyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Never through a link: the link itself is opened, and then refused.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

struct Open {
    DWORD access;
    DWORD sharing;
    DWORD flags;
};

Open openFor(NativeFile::Use use)
{
    switch (use) {
    // Backup semantics, so that a folder opens too and is told as one.
    case NativeFile::Use::Look: return {FILE_READ_ATTRIBUTES, kAnyone, FILE_FLAG_BACKUP_SEMANTICS};
    case NativeFile::Use::Read: return {FILE_READ_DATA | FILE_READ_ATTRIBUTES, kAnyone, 0};
    case NativeFile::Use::Append: return {kAppendAccess, kNoOtherWriter, 0};
    case NativeFile::Use::Cut: return {FILE_WRITE_DATA | FILE_READ_ATTRIBUTES, kNoOtherWriter, 0};
    case NativeFile::Use::Remove: return {DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, 0};
    // Flushing needs write access; sharing as for an append.
    case NativeFile::Use::Flush: return {kAppendAccess, kNoOtherWriter, 0};
    }
    return {kAppendAccess, kNoOtherWriter, 0};
}

FileResult notPlain(const HandleInfo& info)
{
    return info.isFolder() ? OpenFailure::folder() : FileResult::failure(FileError::NotRegularFile);
}

// Opens the plain file at path, never through a link: the name itself is opened
// first. A reparse point that stands for another name (a symbolic link, a
// junction) is refused; one that is the file's own data (a cloud placeholder, a
// deduplicated file) is opened again as the file and kept only when it is the
// file the name held (https://learn.microsoft.com/windows/win32/fileio/reparse-point-tags).
FileResultOr<NativeFile::Opened> openPlain(const std::wstring& path, Open how, DWORD disposition)
{
    NativeFile::Opened opened;
    opened.handle = SharedOpen::open(path.c_str(), how.access, how.sharing, disposition, kOpenFlags | how.flags);
    if (!opened.handle.valid())
        return OpenFailure::of(path, GetLastError());
    HandleInfo info;
    FileResult described = HandleInfo::of(opened.handle.get(), info);
    if (!described.ok())
        return described;
    const unsigned long tag = SystemQueries::current().reparseTag(opened.handle.get(), info.attributes);
    if (tag != 0 && info.onDisk && !info.isFolder()) {
        if (IsReparseTagNameSurrogate(tag))
            return FileResult::failure(FileError::NotRegularFile);
        const FileIdentity itself = info.state().identity;
        // Closed first: it shares no writer, and the second open writes.
        opened.handle.close();
        opened.handle = SharedOpen::open(path.c_str(), how.access, how.sharing, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | how.flags);
        if (!opened.handle.valid())
            return OpenFailure::of(path, GetLastError());
        described = HandleInfo::of(opened.handle.get(), info);
        if (!described.ok())
            return described;
        if (info.state().identity != itself)
            return FileResult::failure(FileError::Replaced);
        if (!info.onDisk || info.isFolder() || (info.attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            return notPlain(info);
    } else if (!info.isPlainFile()) {
        return notPlain(info);
    }
    opened.state = info.state();
    return opened;
}

} // namespace

const int NativeFile::kWriteStalled = ERROR_WRITE_FAULT;

FileResult NativeFile::lastError()
{
    return FileResult::failure(static_cast<int>(GetLastError()));
}

FileResultOr<NativeFile::Opened> NativeFile::openRegular(const FolderHandle* folder, const std::string& name, Use use)
{
    std::wstring widePath;
    FileResult made = WideText::longPath(folder == nullptr ? name : folder->pathOf(name), widePath);
    if (!made.ok())
        return made;
    return openPlain(widePath, openFor(use), OPEN_EXISTING);
}

FileResultOr<NativeFile::Opened> NativeFile::createNew(const std::string& path)
{
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    return openPlain(widePath, openFor(Use::Append), CREATE_NEW);
}

// The owner rule is POSIX's: a Windows folder's ACL decides who may write there.
FileResult NativeFile::ownerAllows(const FolderHandle&, const Opened&)
{
    return FileResult::success();
}

FileResultOr<NativeFile::Opened> NativeFile::createUnnamed(const FolderHandle& folder, const std::string& name)
{
    // Windows makes no file without a name: made at it at once.
    return createNew(folder.pathOf(name));
}

FileResult NativeFile::nameMade(const FolderHandle&, Opened&, const std::string&)
{
    return FileResult::success();
}

const bool NativeFile::kNamedWhenMade = true;

FileResultOr<std::uint64_t> NativeFile::madeAt(PlatformFile file)
{
    FILE_BASIC_INFO basic {};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return lastError();
    return static_cast<std::uint64_t>(basic.CreationTime.QuadPart);
}

bool NativeFile::isAbsent(const FileResult& failure)
{
    return failure.systemError == ERROR_FILE_NOT_FOUND;
}

bool NativeFile::isTaken(const FileResult& failure)
{
    return failure.systemError == ERROR_FILE_EXISTS || failure.systemError == ERROR_ALREADY_EXISTS;
}

// Held for appending, the file shares reading alone: no other open may write,
// truncate, rename or delete it until it is closed (a sharing violation), nor
// could one that was there when it was opened
// (https://learn.microsoft.com/windows/win32/fileio/creating-and-opening-files).
const bool NativeFile::kHeldExcludesOthers = true;

FileResultOr<FileState> NativeFile::heldState(PlatformFile file, const FolderHandle*, const std::string&)
{
    HandleInfo info;
    FileResult described = HandleInfo::of(file, info);
    if (!described.ok())
        return described;
    return info.state();
}

NativeFile::Step NativeFile::write(PlatformFile file, const char* data, std::size_t size)
{
    constexpr std::size_t kMostPerWrite = 1u << 30;
    DWORD put = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(std::min(size, kMostPerWrite)), &put, nullptr))
        return {put, static_cast<int>(GetLastError())};
    return {put, 0};
}

bool NativeFile::setLength(PlatformFile file, std::uint64_t length)
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool NativeFile::flush(PlatformFile file)
{
    return HandleCalls::flush(file);
}

NativeFile::Step NativeFile::readAt(PlatformFile file, std::uint64_t offset, char* data, std::size_t size)
{
    OVERLAPPED where {};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(file, data, asked, &got, &where)) {
        const DWORD error = GetLastError();
        return {0, error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error)};
    }
    return {got, 0};
}

// The handle is the file checked: deleting through it never reaches a file
// saved at the name since.
FileResult NativeFile::removeName(const FolderHandle*, Opened& file, const std::string&)
{
    // On the handle whose identity was checked: a file put in its place is never removed.
    if (!HandleCalls::removeName(file.handle.get()) || !file.handle.close())
        return lastError();
    return FileResult::success();
}

FileResult NativeFile::syncFolderOf(const std::string& path)
{
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    return HandleCalls::flushFolderOf(widePath);
}

} // namespace kolvane
