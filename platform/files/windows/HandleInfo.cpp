#include "platform/files/windows/HandleInfo.h"

#include <windows.h>

namespace kolvane {

bool HandleInfo::isPlainFile() const
{
    return onDisk && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool HandleInfo::isFolder() const
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool HandleInfo::isReparsePoint() const
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

FileResult HandleInfo::of(void* handle, HandleInfo& info)
{
    info = {};
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return FileResult::success();
    BY_HANDLE_FILE_INFORMATION found {};
    if (!GetFileInformationByHandle(handle, &found))
        return FileResult::failure(static_cast<int>(GetLastError()));
    info.onDisk = true;
    info.volume = found.dwVolumeSerialNumber;
    info.index = (static_cast<std::uint64_t>(found.nFileIndexHigh) << 32) | found.nFileIndexLow;
    info.attributes = found.dwFileAttributes;
    info.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return FileResult::success();
}

} // namespace kolvane
