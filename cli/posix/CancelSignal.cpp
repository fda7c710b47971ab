/*
 * Keeps the first stop signal in a flag that received() reads, 0 meaning none yet; install() has
 * to succeed before the flag can be relied on.
 */
#include "cli/CancelSignal.h"

#include <csignal>
#include <initializer_list>

namespace kolvane {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void onStopSignal(int signal)
{
    if (receivedSignal == 0)
        receivedSignal = signal;
}

} // namespace

bool CancelSignal::install()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call the system can restart goes on after the handler, so the stop is noticed
    // only when received() is asked.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        if (sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

int CancelSignal::received()
{
    return receivedSignal;
}

} // namespace kolvane
