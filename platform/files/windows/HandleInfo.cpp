#include "platform/files/windows/HandleInfo.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kolvane {

namespace {

// FileIdInfo and FILE_ID_INFO (Windows 8), which the headers give only to
// programs that require that version.
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
struct FileIdInfo {
    ULONGLONG volumeSerialNumber;
    BYTE fileId[16];
};

bool systemIdQuery(PlatformFile file, std::uint64_t& volume, unsigned char (&id)[16])
{
    FileIdInfo info {};
    if (!GetFileInformationByHandleEx(file, kFileIdInfo, &info, sizeof info))
        return false;
    volume = info.volumeSerialNumber;
    std::memcpy(id, info.fileId, sizeof id);
    return true;
}

HandleInfo::IdQuery idQuery = systemIdQuery;

// A number of all zeros (a file system without 128-bit numbers) or all ones
// (a file that has none) names no file and must be ignored
// (https://learn.microsoft.com/openspecs/windows_protocols/ms-fscc/98860416-1caf-4c80-a9ab-8d61e1ccf5a5).
bool namesAFile(const unsigned char (&id)[16])
{
    const bool zeros = std::all_of(std::begin(id), std::end(id), [](unsigned char b) { return b == 0; });
    const bool ones = std::all_of(std::begin(id), std::end(id), [](unsigned char b) { return b == 0xFF; });
    return !zeros && !ones;
}

} // namespace

void HandleInfo::replaceIdQueryForTests(IdQuery query)
{
    idQuery = query != nullptr ? query : systemIdQuery;
}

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
    std::uint64_t volume = 0;
    unsigned char id[16] = {};
    FILE_BASIC_INFO basic {};
    FILE_STANDARD_INFO standard {};
    if (idQuery(file, volume, id) && namesAFile(id)) {
        if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
            !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
            return FileResult::failure(static_cast<int>(GetLastError()));
        info.volume = volume;
        std::memcpy(&info.index, id, sizeof info.index);
        std::memcpy(&info.indexHigh, id + sizeof info.index, sizeof info.indexHigh);
        info.attributes = basic.FileAttributes;
        info.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
        return FileResult::success();
    }
    // Before Windows 8, or a file without a 128-bit number.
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
