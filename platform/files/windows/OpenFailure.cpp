/*
 * Turns a failed open's error code into a FileResult, querying the path's attributes only when
 * access was denied; other codes pass through unchanged.
 */
#include "platform/files/windows/OpenFailure.h"

#include <windows.h>

namespace kolvane {

FileResult OpenFailure::of(const std::wstring& path, unsigned long error)
{
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a failed query would
        // count as a folder.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return folder();
    }
    return FileResult::failure(static_cast<int>(error));
}

FileResult OpenFailure::folder()
{
    FileResult result = FileResult::failure(ERROR_ACCESS_DENIED);
    result.error = FileError::IsFolder;
    return result;
}

} // namespace kolvane
