#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/PlatformFile.h"

#include <string>

namespace kolvane {

// Win32 calls on an open file that the Windows sources share: a lock that dies
// with the process, writes made durable, a name removed through the handle.
class HandleCalls {
public:
    // Takes an exclusive lock on the whole file without waiting: false (GetLastError
    // ERROR_LOCK_VIOLATION) when another handle holds one. The system releases it
    // when the handle is closed, also when the process dies.
    static bool lockExclusiveNow(PlatformFile file);
    // Writes the file's data and metadata through to the disk.
    static bool flush(PlatformFile file);
    // Removes the file's name: at once where the system can (so that a new file
    // may take the name while this handle is still open), else when the last
    // handle closes. Needs DELETE access. False with GetLastError set.
    static bool removeName(PlatformFile file);
    // Makes the entries of the folder that holds path (in the \\?\ form) last: an
    // entry made or removed there survives a crash once this returns.
    static FileResult flushFolderOf(const std::wstring& path);
};

} // namespace kolvane
