#pragma once

namespace kolvane {

// The program's start-up around its application object. The window's tests
// start the same way, so they see the event loop, scaling and fonts the
// program runs with.
class Startup {
public:
    // Before the application object: Qt reads its scaling settings and picks
    // its event dispatcher while that object is built.
    static void beforeApplication();
    // Right after it: names, fonts, the window icon, the file-size signal.
    static void afterApplication();
};

} // namespace kolvane
