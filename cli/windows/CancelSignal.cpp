#include "cli/CancelSignal.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace kolvane {

namespace {

// Set from the console's control thread, read by the pack between files.
std::atomic<int> receivedSignal {0};

// Ctrl+C and Ctrl+Break count as SIGINT; closing the console as SIGTERM, so
// that the exit status is the one POSIX gives. Logoff and shutdown reach only
// services: Windows ends an interactive console program at logoff or shutdown
// before it sends these ("HandlerRoutine callback function", Microsoft Learn),
// and the journal puts the output back at the next pack or list. Run by a
// service, a shutdown stops the pack as closing the console does; a logoff is
// some user's, not the service's, and the pack goes on.
BOOL WINAPI onConsoleControl(DWORD event)
{
    int signal = 0;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        signal = SIGINT;
        break;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        signal = SIGTERM;
        break;
    case CTRL_LOGOFF_EVENT:
        return TRUE;
    default:
        return FALSE;
    }
    int none = 0;
    receivedSignal.compare_exchange_strong(none, signal);
    if (signal == SIGTERM) {
        // The process ends as soon as this returns. Waiting here gives the pack the
        // system's grace period to put the output back; when main returns, the
        // process exits and takes this thread with it.
        Sleep(INFINITE);
    }
    return TRUE;
}

} // namespace

bool CancelSignal::install()
{
    return SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}

int CancelSignal::received()
{
    return receivedSignal.load();
}

} // namespace kolvane
