#include "app/qt/Startup.h"

#include "app/pictures/qt/Pictures.h"
#include "app/qt/MainWindow.h"
#include "platform/files/FileSizeSignal.h"
#include "platform/qt/FontSubstitutes.h"
#include "platform/qt/HighDpi.h"
#include "platform/qt/PlainEventDispatcher.h"

#include <QApplication>

namespace kolvane {

void Startup::beforeApplication()
{
    HighDpi::disableScaling();
    PlainEventDispatcher::choose();
}

void Startup::afterApplication()
{
    // Past a file-size limit the pack fails and puts the output back, rather than dying mid-file.
    FileSizeSignal::ignore();
    QApplication::setApplicationName(QStringLiteral("kolvane"));
    QApplication::setOrganizationName(QStringLiteral("kolvane"));
    FontSubstitutes::install(MainWindow::gothicFamily());
    QApplication::setWindowIcon(Pictures::windowIcon());
}

} // namespace kolvane
