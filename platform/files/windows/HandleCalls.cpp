#include "platform/files/windows/HandleCalls.h"

#include "platform/files/FileHandle.h"

#include <windows.h>

namespace kolvane {

bool HandleCalls::lockExclusiveNow(PlatformFile file)
{
    OVERLAPPED whole {};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

bool HandleCalls::flush(PlatformFile file)
{
    return FlushFileBuffers(file) != 0;
}

bool HandleCalls::removeName(PlatformFile file)
{
    // FileDispositionInfoEx and its flags (Windows 10 1709), which the headers
    // give only to programs that require that version.
    constexpr auto kDispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    constexpr DWORD kDelete = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    DWORD now = kDelete | kPosixSemantics;
    if (SetFileInformationByHandle(file, kDispositionEx, &now, sizeof now))
        return true;
    // Before Windows 10 1709, and on file systems without it: at the last close.
    FILE_DISPOSITION_INFO atClose {};
    atClose.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &atClose, sizeof atClose) != 0;
}

FileResult HandleCalls::flushFolderOf(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos)
        return FileResult::failure(ERROR_PATH_NOT_FOUND);
    const std::wstring folder = path.substr(0, separator + 1);
    // Flushing needs write access; on a folder that is the right to add files,
    // which whoever made or removed an entry there has.
    FileHandle handle(CreateFileW(folder.c_str(), FILE_ADD_FILE | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid())
        return FileResult::failure(static_cast<int>(GetLastError()));
    if (!flush(handle.get())) {
        const DWORD error = GetLastError();
        // A file system that cannot flush a folder keeps its entries as well as it can.
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_PARAMETER)
            return FileResult::failure(static_cast<int>(error));
    }
    return handle.close() ? FileResult::success() : FileResult::failure(static_cast<int>(GetLastError()));
}

} // namespace kolvane
