#include "app/qt/MainWindow.h"
#include "app/qt/Startup.h"
#include "platform/qt/StopSignalNotifier.h"
#include "platform/shell/ShellFactory.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kolvane::Startup::beforeApplication();
    QApplication app(argc, argv);
    kolvane::Startup::afterApplication();

    const std::unique_ptr<kolvane::Shell> shell = kolvane::makePlatformShell();
    kolvane::MainWindow window(*shell, [&shell] { shell->cancelOpenBrowser(); });
    // A logout, a closed terminal or a kill ends the window even with a message
    // box or the browser open: a pack under way stops and puts its output back first.
    kolvane::StopSignalNotifier stopSignals;
    QObject::connect(&stopSignals, &kolvane::StopSignalNotifier::stopRequested, &window, &kolvane::MainWindow::stop);
    if (!stopSignals.install())
        qWarning("kolvane: cannot catch the stop signals");
    window.show();
    const int status = app.exec();
    const int signal = kolvane::StopSignalNotifier::received();
    return signal != 0 ? 128 + signal : status;
}
