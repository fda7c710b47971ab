/*
 * Turns an errno value into a FileResult: classify folds the system's codes into a smaller set of
 * FileError kinds, with Other for whatever it does not list.
 */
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
    case ENOENT: return FileError::NotFound;
    case ENOTDIR: return FileError::NotAFolder;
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

} // namespace

FileResult FileResult::failure(int systemError)
{
    // The number is kept beside its kind because folding loses detail: noFollowFailure tests for
    // ELOOP itself, which shares TooManyLinks with EMLINK.
    return {classify(systemError), systemError, std::strerror(systemError)};
}

} // namespace kolvane
