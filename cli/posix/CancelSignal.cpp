#include "cli/CancelSignal.h"

#include <csignal>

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
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

int CancelSignal::received()
{
    return receivedSignal;
}

} // namespace kolvane
