/*
 * Turns INVALID_HANDLE_VALUE into kNoFile, so that a failed CreateFileW leaves an empty handle.
 */
#include "platform/files/FileHandle.h"

#include <windows.h>

namespace kolvane {

FileHandle::FileHandle(PlatformFile file) : file_(file == INVALID_HANDLE_VALUE ? kNoFile : file) {}

bool FileHandle::closeFile(PlatformFile file)
{
    return CloseHandle(file) != 0;
}

} // namespace kolvane
