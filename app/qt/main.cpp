#include "app/qt/MainWindow.h"
#include "app/qt/Startup.h"
#include "app/qt/WindowCommandLine.h"
#include "platform/qt/StartupFailure.h"
#include "platform/qt/StopSignalNotifier.h"
#include "platform/shell/ShellFactory.h"
#include "platform/text/MessagesLocale.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <memory>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = kolvane::WindowCommandLine::answer(argc, argv, stdout))
        return *answered;

    kolvane::Startup::beforeApplication();
    std::unique_ptr<QApplication> app;
    {
        const kolvane::StartupFailure noDisplay(
            kolvane::WindowCommandLine::noDisplay(kolvane::MessagesLocale::japanese(), std::getenv("DISPLAY")));
        app = std::make_unique<QApplication>(argc, argv);
    }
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
    // A folder given as the first argument (the desktop entry's %f) is chosen
    // as the browser would choose it.
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            continue;
        if (!arguments[i].isEmpty())
            window.chooseFolder(QFile::encodeName(arguments[i]).toStdString());
        break;
    }
    const int status = QApplication::exec();
    const int signal = kolvane::StopSignalNotifier::received();
    return signal != 0 ? 128 + signal : status;
}
