#include "platform/files/OutputFile.h"

#include "platform/files/windows/FileHandle.h"
#include "platform/files/windows/OpenFailure.h"
#include "platform/files/windows/FileIdentity.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <algorithm>

namespace kolvane {

namespace {

// Appends only: every write lands at the end, whatever else writes to the file.
// Readers may share it; no other writer and no rename or delete while it is held.
constexpr DWORD kAppendAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kAppendSharing = FILE_SHARE_READ;
// Never through a link: the link itself is opened, and then refused.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

HANDLE openPath(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition)
{
    return CreateFileW(path.c_str(), access, sharing, nullptr, disposition, kOpenFlags, nullptr);
}

FileResult notPlain(const FileIdentity& identity)
{
    return identity.isFolder() ? OpenFailure::folder()
                               : FileResult::failure(FileError::NotRegularFile);
}

FileResult writeAll(HANDLE file, std::string_view data)
{
    constexpr std::size_t kMostPerWrite = 1u << 30;
    while (!data.empty()) {
        const auto ask = static_cast<DWORD>(std::min(data.size(), kMostPerWrite));
        DWORD written = 0;
        if (!WriteFile(file, data.data(), ask, &written, nullptr))
            return FileResult::failure(static_cast<int>(GetLastError()));
        if (written == 0)
            return FileResult::failure(ERROR_WRITE_FAULT);
        data.remove_prefix(written);
    }
    return FileResult::success();
}

} // namespace

// On Windows the file index stands in inode_ and the volume serial number in device_.
FileResult OutputFile::append(std::string_view data)
{
    std::wstring path;
    FileResult made = WideText::longPath(path_, path);
    if (!made.ok)
        return made;

    FileHandle file;
    bool existed = true;
    if (opened_) {
        // The file this pack appends to must still be there: never create it anew.
        file = FileHandle(openPath(path, kAppendAccess, kAppendSharing, OPEN_EXISTING));
        if (!file.valid())
            return OpenFailure::of(path, GetLastError());
    } else {
        for (;;) {
            file = FileHandle(openPath(path, kAppendAccess, kAppendSharing, OPEN_EXISTING));
            if (file.valid()) {
                existed = true;
                break;
            }
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                return OpenFailure::of(path, error);
            // Absent: create it, and only it, so that restore deletes nothing it did not make.
            file = FileHandle(openPath(path, kAppendAccess, kAppendSharing, CREATE_NEW));
            if (file.valid()) {
                existed = false;
                break;
            }
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return OpenFailure::of(path, error);
            // Made by someone else since the first try: look again.
        }
    }

    FileIdentity identity;
    FileResult described = FileIdentity::of(file.get(), identity);
    if (!described.ok)
        return described;
    if (!opened_) {
        if (!identity.isPlainFile())
            return notPlain(identity);
        opened_ = true;
        existed_ = existed;
        oldSize_ = existed ? identity.size : 0;
        device_ = identity.volume;
        inode_ = identity.index;
    } else if (!identity.isPlainFile()) {
        return notPlain(identity);
    } else if (!identity.sameFileAs(device_, inode_)) {
        return FileResult::failure(FileError::Replaced);
    }

    FileResult written = writeAll(file.get(), data);
    if (!written.ok)
        return written;
    if (!file.close())
        return FileResult::failure(static_cast<int>(GetLastError()));
    return FileResult::success();
}

FileResult OutputFile::restore()
{
    if (!opened_)
        return FileResult::success();
    std::wstring path;
    FileResult made = WideText::longPath(path_, path);
    if (!made.ok)
        return made;

    // The file is changed only through the handle whose identity was checked, so a
    // file put in its place meanwhile is never truncated or deleted.
    const DWORD access = FILE_READ_ATTRIBUTES | (existed_ ? FILE_WRITE_DATA : DELETE);
    FileHandle file(openPath(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return FileResult::success(); // gone: nothing of ours is left to take back
        return FileResult::failure(static_cast<int>(error));
    }
    FileIdentity identity;
    FileResult described = FileIdentity::of(file.get(), identity);
    if (!described.ok)
        return described;
    if (!identity.sameFileAs(device_, inode_))
        return FileResult::success();

    if (existed_) {
        FILE_END_OF_FILE_INFO end {};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(oldSize_);
        if (!SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end))
            return FileResult::failure(static_cast<int>(GetLastError()));
    } else {
        // Deleted when this handle closes (at once, unless a reader still has it open).
        FILE_DISPOSITION_INFO disposition {};
        disposition.DeleteFile = TRUE;
        if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition))
            return FileResult::failure(static_cast<int>(GetLastError()));
    }
    if (!file.close())
        return FileResult::failure(static_cast<int>(GetLastError()));
    opened_ = false;
    return FileResult::success();
}

FileResult OutputFile::append(const FolderHandle& folder, const std::string& name, std::string_view data,
                              const FileState& expected, FileState& after)
{
    return append(folder.path() + name, data, expected, after);
}

} // namespace kolvane
