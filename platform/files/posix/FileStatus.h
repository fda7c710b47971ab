#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"

#include <string>
#include <sys/stat.h>

namespace kolvane {

// Helpers the POSIX sources share.
class FileStatus {
public:
    static FileState stateOf(const struct stat& info);
    // fsync of the folder that holds path, so that an entry made or removed there lasts.
    static FileResult syncFolderOf(const std::string& path);
};

} // namespace kolvane
