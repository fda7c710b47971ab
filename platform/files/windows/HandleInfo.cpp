#include "platform/files/windows/HandleInfo.h"

#include <windows.h>

#include <cstring>

namespace kolvane {

namespace {

// FileIdInfo and FILE_ID_INFO (Windows 8), which the headers give only to
// programs that require that version.
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
struct FileIdInfo {
    ULONGLONG volumeSerialNumber;
    BYTE fileId[16];
};

} // namespace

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

FileResult HandleInfo::of(PlatformFile file, HandleInfo& info)
{
    info = {};
    if (GetFileType(file) != FILE_TYPE_DISK)
        return FileResult::success();
    info.onDisk = true;
    // The 64-bit index is not unique on ReFS; the 128-bit number is, where the
    // volume gives it (https://learn.microsoft.com/windows/win32/api/winbase/ns-winbase-file_id_info).
    // Kind and size then come from two queries of the file alone: each query of
    // the volume's serial number (what GetFileInformationByHandle also makes) is
    // dear under Wine, and FILE_ID_INFO has given it already.
    FileIdInfo id {};
    FILE_BASIC_INFO basic {};
    FILE_STANDARD_INFO standard {};
    if (GetFileInformationByHandleEx(file, kFileIdInfo, &id, sizeof id)) {
        if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
            !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
            return FileResult::failure(static_cast<int>(GetLastError()));
        info.volume = id.volumeSerialNumber;
        std::memcpy(&info.index, id.fileId, sizeof info.index);
        std::memcpy(&info.indexHigh, id.fileId + sizeof info.index, sizeof info.indexHigh);
        info.attributes = basic.FileAttributes;
        info.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        return FileResult::success();
    }
    // Before Windows 8, or a file system without 128-bit numbers.
    BY_HANDLE_FILE_INFORMATION found {};
    if (!GetFileInformationByHandle(file, &found))
        return FileResult::failure(static_cast<int>(GetLastError()));
    info.volume = found.dwVolumeSerialNumber;
    info.index = (static_cast<std::uint64_t>(found.nFileIndexHigh) << 32) | found.nFileIndexLow;
    info.attributes = found.dwFileAttributes;
    info.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return FileResult::success();
}

} // namespace kolvane
