#include "platform/files/FileResult.h"

namespace kolvane {

namespace {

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

// A fault this program found itself is the same on every platform; the
// system's own failures are each platform's (failure(int)).
FileResult FileResult::failure(FileError error)
{
    return {false, error, 0, note(error)};
}

} // namespace kolvane
