/*
 * Reads a file's identity, kind and size from an open handle, and answers questions about its kind
 * from the stored attributes.
 */
#include "platform/files/windows/FileIdentity.h"

#include <windows.h>

namespace kolvane {

bool FileIdentity::isPlainFile() const
{
    return onDisk && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool FileIdentity::isFolder() const
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileResult FileIdentity::of(void* handle, FileIdentity& identity)
{
    identity = {};
    // Not an error: the record keeps its defaults, and with onDisk false isPlainFile() says no.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return FileResult::success();
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(handle, &info))
        return FileResult::failure(static_cast<int>(GetLastError()));
    identity.onDisk = true;
    identity.volume = info.dwVolumeSerialNumber;
    // Widened before the shift, which a 32-bit value could not take. High 1 and low 5 give
    // 4294967301.
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.attributes = info.dwFileAttributes;
    identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return FileResult::success();
}

} // namespace kolvane
