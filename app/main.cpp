#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "platform/shell/QtShell.h"
#include "platform/toolkit/FontSubstitutes.h"
#include "platform/toolkit/HighDpi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before the application object: Qt reads its scaling settings while it starts.
    kolvane::HighDpi::disableScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kolvane"));
    QApplication::setOrganizationName(QStringLiteral("kolvane"));
    kolvane::FontSubstitutes::install();
    QApplication::setWindowIcon(kolvane::Pictures::windowIcon());

    kolvane::QtShell shell;
    kolvane::MainWindow window(shell, [&shell] { shell.cancelOpenBrowser(); });
    window.show();
    return app.exec();
}
