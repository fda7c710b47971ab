#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "platform/files/FileSizeSignal.h"
#include "platform/shell/ShellFactory.h"
#include "platform/toolkit/FontSubstitutes.h"
#include "platform/toolkit/HighDpi.h"
#include "platform/toolkit/PlainEventDispatcher.h"
#include "platform/toolkit/StopSignalNotifier.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before the application object: Qt reads its scaling settings while it starts.
    kolvane::HighDpi::disableScaling();
    kolvane::PlainEventDispatcher::choose();
    QApplication app(argc, argv);
    // Past a file-size limit the pack fails and puts the output back, rather than dying mid-file.
    kolvane::FileSizeSignal::ignore();
    QApplication::setApplicationName(QStringLiteral("kolvane"));
    QApplication::setOrganizationName(QStringLiteral("kolvane"));
    kolvane::FontSubstitutes::install(kolvane::MainWindow::gothicFamily());
    QApplication::setWindowIcon(kolvane::Pictures::windowIcon());

    const std::unique_ptr<kolvane::Shell> shell = kolvane::makePlatformShell();
    kolvane::MainWindow window(*shell, [&shell] { shell->cancelOpenBrowser(); });
    // A logout, a closed terminal or a kill closes the window as the close box
    // does: a pack under way stops and puts its output back first.
    kolvane::StopSignalNotifier stopSignals;
    QObject::connect(&stopSignals, &kolvane::StopSignalNotifier::stopRequested, &window, &QWidget::close);
    if (!stopSignals.install())
        qWarning("kolvane: cannot catch the stop signals");
    window.show();
    const int status = app.exec();
    const int signal = kolvane::StopSignalNotifier::received();
    return signal != 0 ? 128 + signal : status;
}
