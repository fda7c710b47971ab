#pragma once

namespace kolvane {

// Turns every signal that would otherwise end the program part way (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) into a request to stop, so that a pack
// under way can put its output back before the process ends. Process-wide.
class CancelSignal {
public:
    // Installs the handlers (with SA_RESTART, so no read or write fails with EINTR;
    // a write to a closed pipe fails with EPIPE instead of ending the program).
    // Leaves a request that has already arrived in place. Returns false, with
    // errno set, when a handler cannot be installed.
    static bool install();
    // The number of the first signal received, 0 while none has arrived.
    static int received();
};

} // namespace kolvane
