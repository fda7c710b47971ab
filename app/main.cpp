#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "platform/files/FileSizeSignal.h"
#include "platform/shell/ShellFactory.h"
#include "platform/toolkit/FontSubstitutes.h"
#include "platform/toolkit/HighDpi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before the application object: Qt reads its scaling settings while it starts.
    kolvane::HighDpi::disableScaling();
    QApplication app(argc, argv);
    // Past a file-size limit the pack fails and puts the output back, rather than dying mid-file.
    kolvane::FileSizeSignal::ignore();
    QApplication::setApplicationName(QStringLiteral("kolvane"));
    QApplication::setOrganizationName(QStringLiteral("kolvane"));
    kolvane::FontSubstitutes::install();
    QApplication::setWindowIcon(kolvane::Pictures::windowIcon());

    const std::unique_ptr<kolvane::Shell> shell = kolvane::makePlatformShell();
    kolvane::MainWindow window(*shell, [&shell] { shell->cancelOpenBrowser(); });
    window.show();
    return app.exec();
}
