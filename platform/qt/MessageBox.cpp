#include "platform/qt/MessageBox.h"

#include "platform/qt/SkipTaskbar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace kolvane {
namespace {

// The box show() waits on, if any.
QPointer<QMessageBox> openBox;

} // namespace

int MessageBox::minimumWidthForTitle(const QString& title, int dpi)
{
    // Title bars draw in the desktop's font at its DPI setting, often bold;
    // the application's font, made bold, stands in for it. Besides the text
    // the bar holds the window icon and up to three buttons, each a little more
    // than a line high and square, with gaps between them.
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * dpi / 72.0)));
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 6;
    return metrics.horizontalAdvance(title) + 5 * button + 2 * metrics.averageCharWidth();
}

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
    // Wide enough for its title: a window manager cuts a title that does not
    // fit down to "‥". QMessageBox sizes itself to its layout's minimum width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width = minimumWidthForTitle(title, box.logicalDpiX()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // The native window exists from here on and is mapped only by exec().
    SkipTaskbar::apply(&box);
    const QPointer<QMessageBox> outer = openBox;
    openBox = &box;
    box.exec();
    openBox = outer;
}

void MessageBox::closeOpen()
{
    if (openBox)
        openBox->reject();
}

} // namespace kolvane
