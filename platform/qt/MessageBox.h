#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace kolvane {

// The program's message box: modal, one "OK" button, no icon anywhere.
class MessageBox {
public:
    // Blocks until the box is closed (OK, Enter, Esc or its close box).
    // The box is at least minimumWidthForTitle(title) wide.
    static void show(QWidget* parent, const QString& title, const QString& text, const QFont& font);
    // Closes the box show() has open, as its OK does, so that show() returns;
    // nothing when none is open. For a program that must end meanwhile.
    static void closeOpen();

    // Width in device pixels that a window needs for the whole title at the
    // given DPI setting, with room for a title bar's icon and buttons.
    static int minimumWidthForTitle(const QString& title, int dpi);
};

} // namespace kolvane
