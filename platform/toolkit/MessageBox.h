#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace kolvane {

// The program's message box: modal, one "OK" button, no icon anywhere.
class MessageBox {
public:
    // Blocks until the box is closed (OK, Enter, Esc or its close box).
    static void show(QWidget* parent, const QString& title, const QString& text, const QFont& font);
};

} // namespace kolvane
