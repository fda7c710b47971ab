#include "platform/files/FileResult.h"

namespace kolvane {

// A fault this program found itself is the same on every platform; the
// system's own failures are each platform's (failure(int)).
FileResult FileResult::failure(FileError error)
{
    return {error, 0, {}};
}

} // namespace kolvane
