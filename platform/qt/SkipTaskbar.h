#pragma once

class QWidget;

namespace kolvane {

// Keeps a top-level window off the task bar.
class SkipTaskbar {
public:
    // Call from the window's show event, before the window is mapped; the
    // native window is created if it does not exist yet. Does nothing on
    // platforms without such a property (offscreen included).
    static void apply(QWidget* window);
};

} // namespace kolvane
