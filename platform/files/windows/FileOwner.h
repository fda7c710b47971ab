#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/FileResultOr.h"
#include "platform/files/PlatformFile.h"

namespace kolvane {

// Who owns an open file (the owner in its security descriptor), asked through
// SystemQueries. The handles need READ_CONTROL.
class FileOwner {
public:
    // Whether a link may bring in the file it reaches: both have one owner, or
    // both are owned by this process's user or a group in its token (a link made
    // in an administrator's prompt is owned by the Administrators group).
    static FileResultOr<bool> linkMayReach(PlatformFile link, PlatformFile target);
    // Whether this process could have made the file: its owner is the process's
    // user, or the owner the process gives new files (the Administrators group
    // for an elevated administrator).
    static FileResult isOurs(PlatformFile file, bool& ours);
};

} // namespace kolvane
