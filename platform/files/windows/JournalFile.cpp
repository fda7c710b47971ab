#include "platform/files/JournalFile.h"

#include "platform/files/NativeFile.h"
#include "platform/files/windows/HandleCalls.h"
#include "platform/files/windows/FileOwner.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/SharedOpen.h"
#include "platform/files/windows/SystemQueries.h"
#include "platform/files/windows/VolumeTraits.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace kolvane {

namespace {

// Everyone may open it, so that a second pack can try the lock and find it
// held; the lock itself (LockFileEx) is what keeps it out, and the system
// drops it with the last handle, also when the process is killed.
constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL;
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileResult lastError()
{
    return FileResult::failure(static_cast<int>(GetLastError()));
}

// A journal its holder removed while this handle was being opened: the name
// goes when the last handle closes, and a new journal may then be made.
bool deletePending(HANDLE handle)
{
    FILE_STANDARD_INFO info {};
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) && info.DeletePending;
}

// Whose files a server makes: the owner of a file made here, now, in folder
// (held open). Over SMB every file a client makes is owned by the account the
// server maps that client to, never by the client's own token user.
FileResultOr<std::string> ownerOfNewFileIn(const FolderHandle& folder)
{
    std::wstring probePath;
    const std::string name = ".kolvane-owner-" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(GetTickCount64());
    if (FileResult made = WideText::longPath(folder.pathOf(name), probePath); !made.ok())
        return made;
    FileHandle probe(CreateFileW(probePath.c_str(), GENERIC_WRITE | READ_CONTROL | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                 nullptr));
    if (!probe.valid())
        return lastError();
    return SystemQueries::current().ownerOf(probe.get());
}

// Whether a journal found at the name may be used: made by this process's user,
// or, where the server owns what its clients make (a NAS, a file server), owned
// by the same account as a file this process makes there now. A journal a disk
// brought from another computer has neither owner.
FileResult foundJournalIsOurs(HANDLE file, const FolderHandle& folder, bool& ours)
{
    if (FileResult owned = FileOwner::isOurs(file, ours); !owned.ok() || ours)
        return owned;
    const FileResultOr<std::string> owner = SystemQueries::current().ownerOf(file);
    if (!owner.ok())
        return owner.result();
    const FileResultOr<std::string> serversOwner = ownerOfNewFileIn(folder);
    // A folder we cannot make files in is not one we packed in.
    if (!serversOwner.ok())
        return FileResult::success();
    ours = !owner->empty() && *owner == *serversOwner;
    return FileResult::success();
}

// The journal's file itself, as the output's rule has it: a reparse point that
// stands for another name (a link, a junction) is refused; one that is the
// file's own data (a OneDrive file uploaded after a crash carries a cloud tag)
// is opened again as the file and kept only when it is the file the name held
// (https://learn.microsoft.com/windows/win32/fileio/reparse-point-tags).
FileResult reopenDataReparsePoint(const std::wstring& path, FileHandle& file, HandleInfo& info)
{
    const unsigned long tag = SystemQueries::current().reparseTag(file.get(), info.attributes);
    if (tag == 0 || !info.onDisk || info.isFolder())
        return FileResult::success();
    if (IsReparseTagNameSurrogate(tag))
        return FileResult::failure(FileError::NotRegularFile);
    const FileIdentity itself = info.state().identity;
    FileHandle again = SharedOpen::open(path.c_str(), kAccess, kSharing, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!again.valid())
        return lastError();
    HandleInfo againInfo;
    if (FileResult described = HandleInfo::of(again.get(), againInfo); !described.ok())
        return described;
    if (againInfo.state().identity != itself)
        return FileResult::failure(FileError::Replaced);
    // The data, reached: its attributes no longer tell the reparse point.
    againInfo.attributes &= ~static_cast<std::uint32_t>(FILE_ATTRIBUTE_REPARSE_POINT);
    file = std::move(again);
    info = againInfo;
    return FileResult::success();
}

} // namespace

FileResultOr<JournalFile::Lock> JournalFile::open(const std::string& path, Absent absent)
{
    close();
    const bool create = absent == Absent::Create;
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    // Held without delete sharing, so that the folder cannot be moved or
    // replaced while the journal is held.
    FolderHandle folder;
    if (FileResult opened = folder.open(path.substr(0, path.find_last_of("\\/") + 1)); !opened.ok())
        return opened;
    for (;;) {
        // A scanner or a sync client holding it a moment is waited for, briefly.
        FileHandle file = SharedOpen::open(widePath.c_str(), kAccess, kSharing, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
        if (!file.valid())
            return lastError();
        // OPEN_ALWAYS tells an existing file by ERROR_ALREADY_EXISTS.
        const bool madeHere = create && GetLastError() != ERROR_ALREADY_EXISTS;
        // A journal this call made is never left behind by a refusal.
        const auto refuse = [&file, madeHere](auto refusal) {
            if (madeHere)
                HandleCalls::removeName(file.get());
            return FileResultOr<Lock>(refusal);
        };
        HandleInfo info;
        FileResult described = HandleInfo::of(file.get(), info);
        if (!described.ok())
            return refuse(described);
        if (FileResult reopened = reopenDataReparsePoint(widePath, file, info); !reopened.ok())
            return refuse(reopened);
        if (!info.isPlainFile())
            return refuse(FileResult::failure(FileError::NotRegularFile));
        // Only a volume that keeps owners tells whose a journal is; elsewhere the
        // lock alone decides. One this call made is ours by that fact: the name
        // was free, in the folder held open, when the system made it for us.
        if (!madeHere && VolumeTraits::keepsOwners(file.get())) {
            bool ours = false;
            FileResult owned = foundJournalIsOurs(file.get(), folder, ours);
            if (!owned.ok())
                return refuse(owned);
            // Another user's: a live pack of theirs holds it, or it is never ours to use.
            if (!ours) {
                const bool held = !HandleCalls::lockExclusiveNow(file.get()) && GetLastError() == ERROR_LOCK_VIOLATION;
                return refuse(held ? Lock::HeldByOther : Lock::NotOurs);
            }
        }
        if (!HandleCalls::lockExclusiveNow(file.get())) {
            const DWORD error = GetLastError();
            if (error == ERROR_LOCK_VIOLATION)
                return Lock::HeldByOther;
            return refuse(FileResult::failure(static_cast<int>(error)));
        }
        if (deletePending(file.get())) {
            file.close();
            if (create)
                continue;
            return FileResult::failure(ERROR_FILE_NOT_FOUND);
        }
        path_ = path;
        folder_ = std::move(folder);
        handle_ = std::move(file);
        return Lock::Held;
    }
}

namespace {

FileResultOr<FileIdentity> identityOf(HANDLE handle)
{
    HandleInfo info;
    if (FileResult described = HandleInfo::of(handle, info); !described.ok())
        return described;
    return info.state().identity;
}

} // namespace

FileResultOr<FileIdentity> JournalFile::identity() const
{
    return identityOf(handle_.get());
}

FileResultOr<FileIdentity> JournalFile::folderIdentity() const
{
    return identityOf(folder_.handle());
}

FileResultOr<std::uint64_t> JournalFile::madeAt() const
{
    return NativeFile::madeAt(handle_.get());
}

FileResultOr<std::string> JournalFile::read(std::size_t limit) const
{
    std::string bytes(limit, '\0');
    std::size_t done = 0;
    while (done < limit) {
        OVERLAPPED where {};
        where.Offset = static_cast<DWORD>(done);
        DWORD got = 0;
        if (!ReadFile(handle_.get(), bytes.data() + done, static_cast<DWORD>(limit - done), &got, &where)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            return FileResult::failure(static_cast<int>(error));
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

namespace {

FileResult writeAll(HANDLE file, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        OVERLAPPED where {};
        where.Offset = static_cast<DWORD>(done);
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, &where))
            return lastError();
        if (put == 0)
            return FileResult::failure(ERROR_WRITE_FAULT);
        done += put;
    }
    return FileResult::success();
}

// Makes the folder entry of the file at path durable.
FileResult flushFolderOf(const std::string& path)
{
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    return HandleCalls::flushFolderOf(widePath);
}

} // namespace

FileResult JournalFile::writeOver(std::string_view bytes)
{
    return writeAll(handle_.get(), bytes);
}

FileResult JournalFile::writeDurably(std::string_view bytes)
{
    const HANDLE file = handle_.get();
    FILE_END_OF_FILE_INFO empty {};
    if (!SetFileInformationByHandle(file, FileEndOfFileInfo, &empty, sizeof empty))
        return lastError();
    if (FileResult written = writeAll(file, bytes); !written.ok())
        return written;
    if (!FlushFileBuffers(file))
        return lastError();
    return flushFolderOf(path_);
}

FileResult JournalFile::remove()
{
    // The name goes now, or where the system cannot do that, when the handle
    // closes, which is also when the lock goes: a late comer that opened it
    // meanwhile finds it pending deletion and lets it be.
    if (!HandleCalls::removeName(handle_.get()))
        return lastError();
    folder_.close();
    if (!handle_.close())
        return lastError();
    return flushFolderOf(path_);
}

} // namespace kolvane
