#include "platform/files/FileSizeSignal.h"

namespace kolvane {

// Windows has no file-size signal: a write past a limit just fails, and the pack
// reports it and puts the output back.
bool FileSizeSignal::ignore()
{
    return true;
}

} // namespace kolvane
