#include "app/WindowCommandLine.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Startup.h"
#include "platform/qt/StartupFailure.h"
#include "platform/qt/StopSignalNotifier.h"
#include "platform/shell/ShellFactory.h"
#include "platform/text/MessagesLocale.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    const QStringList given = QCoreApplication::arguments();
    std::vector<std::string> encoded;
    for (qsizetype i = 1; i < given.size(); ++i)
        encoded.push_back(QFile::encodeName(given[i]).toStdString());
    const std::vector<std::string_view> arguments(encoded.begin(), encoded.end());
    const kolvane::WindowCommandLine::Decision start =
        kolvane::WindowCommandLine::decide(arguments, kolvane::WindowCommandLine::Convention::posix);
    if (start.request == kolvane::WindowCommandLine::Request::folder)
        window.chooseFolder(std::string(start.folder));
    const int status = QApplication::exec();
    const int signal = kolvane::StopSignalNotifier::received();
    return signal != 0 ? 128 + signal : status;
}
