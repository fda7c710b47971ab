#pragma once

namespace kolvane {

// Keeps window geometry in device pixels at every DPI setting; fonts keep
// their point sizes and so take more pixels at a higher DPI.
class HighDpi {
public:
    // Must run before the application object is built: Qt reads these
    // variables once, while it starts.
    static void disableScaling();
};

} // namespace kolvane
