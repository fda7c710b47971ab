/*
 * With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of ending the
 * process.
 */
#include "platform/files/FileSizeSignal.h"

#include <csignal>

namespace kolvane {

bool FileSizeSignal::ignore()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGXFSZ, &action, nullptr) == 0;
}

} // namespace kolvane
