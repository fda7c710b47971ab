#include "platform/toolkit/MessageBox.h"

#include "platform/toolkit/SkipTaskbar.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace kolvane {

void MessageBox::show(QWidget* parent, const QString& title, const QString& text, const QFont& font)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowTitle(title);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setFont(font);
    // A button added by text gets no icon from the style, unlike a standard
    // button; clearing it anyway keeps a platform theme from adding one.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("messageBoxOk"));
    ok->setIcon(QIcon());
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // The native window exists from here on and is mapped only by exec().
    SkipTaskbar::apply(&box);
    box.exec();
}

} // namespace kolvane
