#pragma once

#include "platform/files/FileResult.h"

#include <string>

namespace kolvane {

// Why a file could not be opened, told as on POSIX where Windows says less.
class OpenFailure {
public:
    // CreateFileW on path failed with error. A folder cannot be opened as a file
    // and Windows says "access denied": that is told as a folder.
    static FileResult of(const std::wstring& path, unsigned long error);
    // The file is a folder (the system's text is that of ERROR_ACCESS_DENIED, the
    // error Windows gives for it).
    static FileResult folder();
};

} // namespace kolvane
