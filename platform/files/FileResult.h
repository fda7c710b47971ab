#pragma once

#include <string>
#include <utility>

namespace kolvane {

// What went wrong, in terms every platform maps its own error numbers onto, so
// that the core can word the reason once for all of them.
enum class FileError {
    None,
    AccessDenied,
    NotFound,
    NotAFolder,       // a part of the path that must be a folder is a file
    NoSpace,
    TooLarge,
    ReadOnlyFileSystem,
    IsFolder,
    TooManyLinks,
    IsLink,           // a symbolic link at a name that is never followed
    NameTooLong,
    OutOfMemory,
    IoError,
    BusyOrLocked,
    NotRegularFile,   // there, but neither a regular file nor a folder
    Replaced,         // another file took its place during the pack
    ChangedByOther,   // another program changed it during the pack
    Stopped,          // the caller asked to stop part way
    OtherUsersFile,   // another user's file in a folder others can write: not written to
    Other,            // only the system's own text describes it
};

// Outcome of one file operation: ok (error None), or what went wrong. A failure
// the system reported keeps the system's error number (errno, or GetLastError
// on Windows) and the system's own text for it.
struct FileResult {
    FileError error = FileError::None;
    int systemError = 0; // 0 when the fault was found by this program, not reported by the system
    std::string reason;  // the system's own text; empty for a fault of ours

    bool ok() const { return error == FileError::None; }

    static FileResult success() { return {}; }
    // A failure the system reported with this error number (platform source).
    static FileResult failure(int systemError);
    // A failure this program found itself.
    static FileResult failure(FileError error);
};

} // namespace kolvane
