#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"

#include <string>
#include <sys/stat.h>

namespace kolvane {

// The open-and-look step every POSIX source shares.
class FileStatus {
public:
    struct Opened {
        FileHandle handle;
        struct stat info {};
    };

    static FileState stateOf(const struct stat& info);
    // openat(folder, name, flags | O_CLOEXEC | O_NONBLOCK, mode) and fstat of what
    // it opened: O_NONBLOCK, so that a FIFO never blocks the open.
    static FileResultOr<Opened> open(int folder, const char* name, int flags, mode_t mode = 0);
    // Success for a regular file; IsFolder (EISDIR) for a folder, NotRegularFile otherwise.
    static FileResult regularOnly(const struct stat& info);
    // failure, an open of name in folder without following links failed with,
    // told as what it is: IsLink for a symbolic link at the name (ELOOP says
    // "too many levels" of them).
    static FileResult noFollowFailure(int folder, const char* name, const FileResult& failure);
    // open, then regularOnly.
    static FileResultOr<Opened> openRegular(int folder, const char* name, int flags, mode_t mode = 0);
    // fsync of the folder that holds path, so that an entry made or removed there lasts.
    static FileResult syncFolderOf(const std::string& path);
};

} // namespace kolvane
