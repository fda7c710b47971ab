#pragma once

#include "platform/files/FileResult.h"

namespace kolvane {

// Who owns an open file (the owner in its security descriptor). The handles
// need READ_CONTROL.
class FileOwner {
public:
    // Whether the two open files have one owner.
    static FileResult same(void* first, void* second, bool& same);
    // Whether this process could have made the file: its owner is the process's
    // user, or the owner the process gives new files (the Administrators group
    // for an elevated administrator).
    static FileResult isOurs(void* handle, bool& ours);
};

} // namespace kolvane
