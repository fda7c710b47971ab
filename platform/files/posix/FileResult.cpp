#include "platform/files/FileResult.h"

#include <cerrno>
#include <cstring>

namespace kolvane {

namespace {

FileError classify(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM: return FileError::AccessDenied;
    case ENOENT:
    case ENOTDIR: return FileError::NotFound;
    case ENOSPC:
    case EDQUOT: return FileError::NoSpace;
    case EFBIG: return FileError::TooLarge;
    case EROFS: return FileError::ReadOnlyFileSystem;
    case EISDIR: return FileError::IsFolder;
    case ELOOP:
    case EMLINK: return FileError::TooManyLinks;
    case ENAMETOOLONG: return FileError::NameTooLong;
    case ENOMEM: return FileError::OutOfMemory;
    case EIO: return FileError::IoError;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return FileError::BusyOrLocked;
    default: return FileError::Other;
    }
}

const char* note(FileError error)
{
    switch (error) {
    case FileError::NotRegularFile: return "Not a regular file";
    case FileError::Replaced: return "Replaced by another file during the pack";
    case FileError::ChangedByOther: return "Changed by another program during the pack";
    case FileError::Stopped: return "Stopped on request";
    default: return "";
    }
}

} // namespace

FileResult FileResult::failure(int systemError)
{
    return {false, classify(systemError), systemError, std::strerror(systemError)};
}

FileResult FileResult::failure(FileError error)
{
    return {false, error, 0, note(error)};
}

} // namespace kolvane
