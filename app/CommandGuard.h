#pragma once

#include <functional>

namespace kolvane {

// One command of the window at a time. A command can let events run in its
// middle (the pack between files, the folder browser while it is open); a second
// command asked for then is ignored, and a close asked for then waits until the
// command in hand has ended, which sees the request and stops early.
class CommandGuard {
public:
    enum class Command { None, Browse, Refresh, Pack };
    enum class Close {
        Now,           // nothing under way: close
        AfterCommand,  // wait; the command under way has been asked to stop
        CancelBrowser, // as AfterCommand, and the open browser must be cancelled (said once)
    };

    // Runs body as command unless one is under way, in which case nothing happens.
    // True when the window must close now: a close was asked for while body ran.
    bool run(Command command, const std::function<void()>& body);
    Close requestClose();

    Command running() const { return running_; }
    // A close is pending: the command under way should stop at its next chance.
    bool closeRequested() const { return closeRequested_; }

private:
    Command running_ = Command::None;
    bool closeRequested_ = false;
};

} // namespace kolvane
