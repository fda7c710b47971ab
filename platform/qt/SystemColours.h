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
    // Greyed text: the text of a disabled control, readable on window().
    // The classic grey of the desktop's dialogs, or a darker one where the
    // window colour would leave it below a contrast of 4.5 : 1.
    static QColor greyText();
    // The title bar of an inactive window; this platform has no such colour,
    // so the classic grey stands in for it.
    static QColor inactiveTitleBar();
};

} // namespace kolvane
