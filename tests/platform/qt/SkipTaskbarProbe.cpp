// A fixed-size dialog that keeps itself off the task bar, or, with --message,
// the program's message box; Esc ends either with status 0. Lets the X server
// test check the toolkit layer apart from the main window.
#include "platform/qt/FontSubstitutes.h"
#include "platform/qt/HighDpi.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/SkipTaskbar.h"

#include <QApplication>
#include <QDialog>
#include <QShowEvent>

#include <cstring>

namespace {

class ProbeDialog : public QDialog {
protected:
    void showEvent(QShowEvent* event) override
    {
        kolvane::SkipTaskbar::apply(this);
        QDialog::showEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    kolvane::HighDpi::disableScaling();
    QApplication app(argc, argv);
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    kolvane::FontSubstitutes::install(gothic);
    if (argc > 1 && std::strcmp(argv[1], "--message") == 0) {
        kolvane::MessageBox::show(nullptr, QStringLiteral("こるばーね"), QStringLiteral("パック完了"),
                                  QFont(gothic, 9));
        return 0;
    }
    ProbeDialog dialog;
    dialog.setWindowTitle(QStringLiteral("こるばーね"));
    dialog.setFixedSize(562, 209);
    dialog.exec();
    return 0;
}
