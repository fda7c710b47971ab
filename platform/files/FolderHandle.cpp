/*
 * Returns the folder object to its unopened state; a failed close goes unreported.
 */
#include "platform/files/FolderHandle.h"

namespace kolvane {

void FolderHandle::close()
{
    handle_.close();
    path_.clear();
    namesPath_.clear();
}

} // namespace kolvane
