#pragma once

#include <QColor>

namespace kolvane {

// The system colours the window uses, read from the application palette.
class SystemColours {
public:
    // Behind dialogs and their labels.
    static QColor dialog();
    // Behind text fields and lists, and the text in them.
    static QColor window();
    static QColor windowText();
    // The title bar of an inactive window; this platform has no such colour,
    // so the classic grey stands in for it.
    static QColor inactiveTitleBar();
};

} // namespace kolvane
