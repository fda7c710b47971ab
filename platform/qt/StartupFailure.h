#pragma once

#include <string>

namespace kolvane {

// Qt ends a program whose display it cannot reach with several lines of its
// own and an abort. While a guard lives (around the application object's
// construction), such a fatal message ends the program with the one line given
// here on standard error and exit status 1 instead; Qt's other messages
// meanwhile are held and passed on when the guard ends.
class StartupFailure {
public:
    explicit StartupFailure(std::string line);
    ~StartupFailure();
    StartupFailure(const StartupFailure&) = delete;
    StartupFailure& operator=(const StartupFailure&) = delete;
};

} // namespace kolvane
