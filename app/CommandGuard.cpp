/*
 * Both methods work on the running command and a close flag that is never cleared once set.
 */
#include "app/CommandGuard.h"

namespace kolvane {

bool CommandGuard::run(Command command, const std::function<void()>& body)
{
    if (running_ != Command::None)
        return false;
    running_ = command;
    body();
    running_ = Command::None;
    return closeRequested_;
}

CommandGuard::Close CommandGuard::requestClose()
{
    if (running_ == Command::None)
        return Close::Now;
    // During Browse the first request gives CancelBrowser, a repeated one AfterCommand.
    const bool first = !closeRequested_;
    closeRequested_ = true;
    return first && running_ == Command::Browse ? Close::CancelBrowser : Close::AfterCommand;
}

} // namespace kolvane
