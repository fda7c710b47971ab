// A stop signal reaching the window program: a pack under way stops inside the
// file it is reading, puts the output back and the window closes, as a close
// during a pack does. Its own program: the signal is caught for the process.
#include "app/qt/MainWindow.h"
#include "app/qt/Startup.h"
#include "platform/qt/StopSignalNotifier.h"
#include "tests/support/FakeShell.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

class StopSignalTest : public QObject {
    Q_OBJECT

private slots:
    void sigtermMidPackPutsTheOutputBackAndClosesTheWindow()
    {
        const fs::path folder = fs::temp_directory_path() / ("kolvane-stop-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        writeFile(folder / "a.txt", "a");
        writeFile(folder / "b.txt", "b");
        writeFile(folder / "alldata.txt", "kept\r\n");

        kolvane::FakeShell shell; // never asked: the window does not browse here
        std::vector<std::string> messages;
        kolvane::MainWindow window(shell, {}, [&messages](const std::string& text) { messages.push_back(text); });
        kolvane::StopSignalNotifier notifier;
        QVERIFY(notifier.install());
        QSignalSpy stops(&notifier, &kolvane::StopSignalNotifier::stopRequested);
        QObject::connect(&notifier, &kolvane::StopSignalNotifier::stopRequested, &window, &kolvane::MainWindow::stop);
        window.setFolderText(folder.string() + "/");
        window.packState().intFolderSet = 1;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // At the pack's first pause, after a.txt went in: the signal a logout sends.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        window.findChild<QPushButton*>(QStringLiteral("SetupGo"))->click();

        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(kolvane::StopSignalNotifier::received(), SIGTERM);
        QCOMPARE(stops.count(), 1);
        QVERIFY(messages.empty());
        std::ifstream in(folder / "alldata.txt", std::ios::binary);
        const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QCOMPARE(left, std::string("kept\r\n"));
        QVERIFY(!fs::exists(folder / "alldata-journal-txt"));
        fs::remove_all(folder);
    }
};

int main(int argc, char** argv)
{
    kolvane::Startup::beforeApplication();
    QApplication app(argc, argv);
    kolvane::Startup::afterApplication();
    StopSignalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StopSignalTest.moc"
