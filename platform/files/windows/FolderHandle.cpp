#include "platform/files/FolderHandle.h"

#include "platform/files/windows/SharedOpen.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

namespace kolvane {

FileResult FolderHandle::open(const std::string& folderText)
{
    close();
    path_ = folderText;
    namesPath_ = folderText;
    std::wstring wide;
    FileResult made = WideText::longFolderPath(folderText, wide);
    if (!made.ok())
        return made;
    // No delete sharing: while held, the folder cannot be renamed or removed, so
    // its path keeps naming it. Listing, reading and writing in it stay open to all.
    // A folder another program holds without sharing for a moment is waited for.
    handle_ = SharedOpen::open(wide.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle_.valid())
        return FileResult::failure(static_cast<int>(GetLastError()));
    std::string full;
    if (!WideText::toUtf8(wide, full)) {
        const DWORD error = GetLastError();
        handle_.close();
        return FileResult::failure(static_cast<int>(error));
    }
    namesPath_ = std::move(full);
    return FileResult::success();
}

} // namespace kolvane
