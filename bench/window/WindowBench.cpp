// Times the window's pack and refresh under the offscreen platform and
// compares the pack with kolvane-pack on the same folder. Prints figures;
// not a test.
//
//   kolvane_window_bench [FILES [LISTED [RUNS]]]   (defaults 20000, 30000 and 5)

#include "app/qt/MainWindow.h"
#include "packing/MatchingFileList.h"
#include "platform/qt/FontSubstitutes.h"
#include "platform/qt/HighDpi.h"
#include "platform/qt/PlainEventDispatcher.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Confirms one prepared folder every time.
class FixedShell : public kolvane::Shell {
public:
    // SHBrowseForFolder() hands out this member's address as the chosen item, so it must be set
    // before the browse button is clicked. A later change takes effect at the next click.
    std::string folder;

    kolvane::ItemList SHSimpleIDListFromPath(const std::string&) override { return nullptr; }
    kolvane::ItemList SHBrowseForFolder(kolvane::BrowseRequest&) override { return &folder; }
    // Undoes what SHBrowseForFolder() did: the cast back is valid because an item from there
    // points to a std::string. A path of kMaxPath characters or more is cut to kMaxPath - 1 and
    // still ends in a NUL.
    bool SHGetPathFromIDList(kolvane::ItemList item, char* pathBuffer) override
    {
        const auto* path = static_cast<const std::string*>(item);
        std::snprintf(pathBuffer, kolvane::kMaxPath, "%s", path->c_str());
        return true;
    }
    // Nothing to free: the item is the address of a member, not an allocation.
    void CoTaskMemFree(kolvane::ItemList) override {}
    void cancelOpenBrowser() override {}
};

// Makes the folder, whose parent must exist, and fills it with count small files, stopping at the
// first that cannot be written. Numbers are padded to five digits, so 7 gives file00007.txt. A
// count of 0 makes an empty folder and succeeds.
bool makeFiles(const fs::path& folder, int count)
{
    fs::create_directory(folder);
    // Large enough for any int counted up from 0: 4 letters, up to 10 digits, 4 for the ending and
    // the NUL make 19.
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "file%05d.txt", i);
        std::ofstream out(folder / name, std::ios::binary);
        out << "line " << i << " of a small file\r\nsecond line\r\n";
        if (!out.good()) {
            std::fprintf(stderr, "cannot write %s: %s\n", (folder / name).c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Gives an empty string when the file cannot be opened, so a missing output shows up as a
// difference in the comparison.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Processor time, user and system, of this process (who = RUSAGE_SELF) or of its
// finished children (RUSAGE_CHILDREN), in seconds.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds are summed apart, and the second sum may pass one second: 1 s
    // 900000 us of user time and 0 s 300000 us of system time give 1 + 1.2 = 2.2.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes its own copy, so sorting leaves the caller's rounds in order. An even count gives the
// upper of the two middle values: 4 values give index 2. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int listed = argc > 2 ? std::atoi(argv[2]) : 30000;
    // At least one run, since median() needs a value; atoi gives 0 for text that is no number.
    const int kRuns = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    // Must be set before the QApplication is built, which loads the platform plugin. A platform
    // the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kolvane::HighDpi::disableScaling();
    kolvane::PlainEventDispatcher::choose();
    QApplication app(argc, argv);
    kolvane::FontSubstitutes::install(kolvane::MainWindow::gothicFamily());

    // On Linux /dev/shm is held in memory, which keeps the disk's speed out of the figures.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "kolvane-bench-XXXXXX").string();
    // mkdtemp writes the final name over the six X in place, so pattern names the real folder from
    // here on.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a folder in %s: %s\n", base.c_str(), std::strerror(errno));
        return 1;
    }
    const fs::path root = pattern;
    const fs::path packFolder = root / "pack";
    const fs::path listFolder = root / "list";
    int status = 0;

    // Once one folder fails the other is not begun. Either failure leads to status 1, and what was
    // made is still removed at the end.
    if (makeFiles(packFolder, files) && makeFiles(listFolder, listed)) {
        FixedShell shell;
        std::vector<std::string> messages;
        // The window's messages land in this vector, where packByWindow() looks for the one that
        // tells of a finished pack. The shell and the vector are declared first so that they
        // outlive the window, which refers to both.
        kolvane::MainWindow window(shell, {}, [&](const std::string& text) { messages.push_back(text); });
        window.show();
        QApplication::processEvents();
        // These are the widgets' object names; a widget renamed in the window has to be renamed
        // here too.
        auto* browse = window.findChild<QPushButton*>(QStringLiteral("FolSet"));
        auto* refresh = window.findChild<QPushButton*>(QStringLiteral("re_select"));
        auto* pack = window.findChild<QPushButton*>(QStringLiteral("SetupGo"));
        auto* list = window.findChild<QListView*>(QStringLiteral("Fileview"));
        const fs::path output = packFolder / "alldata.txt";

        // The folder has to be in place before the click, because click() runs the connected slots
        // before it returns.
        shell.folder = packFolder.string();
        browse->click();
        QApplication::processEvents();

        std::vector<double> windowTimes, cliTimes, windowCpu, cliCpu;
        // The window's latest output, against which packByCli() compares its own. The window must
        // therefore have packed once before kolvane-pack does.
        std::string windowOutput;
        // How long the window goes without answering: a timer due every
        // millisecond notes the longest wait between two of its turns.
        qint64 longestGapNs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // The first turn after invalidate() has no earlier one to measure from and only starts
            // the clock.
            if (sinceTick.isValid())
                longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
            sinceTick.start();
        });
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/kolvane-pack");
        // Window and kolvane-pack in turn, the order swapped each round, so that
        // a slow moment of a busy machine falls into one round's ratio.
        std::vector<double> ratios;
        // The ticker runs only in the untimed round: its own turns would be timed.
        auto packByWindow = [&](bool timeWaits) {
            // Each pack starts without an earlier output, so neither program finds the other's
            // result in the folder.
            fs::remove(output);
            messages.clear();
            QElapsedTimer clock;
            if (timeWaits) {
                ticker.start();
                sinceTick.invalidate();
            }
            const double cpuBefore = cpuSeconds(RUSAGE_SELF);
            clock.start();
            pack->click();
            // Still inside the timing, so that events the pack left waiting, such as repaints,
            // count as part of it.
            QApplication::processEvents();
            windowTimes.push_back(clock.nsecsElapsed() / 1e9);
            windowCpu.push_back(cpuSeconds(RUSAGE_SELF) - cpuBefore);
            ticker.stop();
            // Exactly one message, the one for a finished pack, is accepted. Anything else sets
            // status, which ends the rounds.
            if (messages.size() != 1 || messages.front() != "パック完了") {
                std::fprintf(stderr, "the window's pack did not finish: %s\n",
                             messages.empty() ? "(no message)" : messages.front().c_str());
                status = 1;
            }
            windowOutput = readFile(output);
        };
        auto packByCli = [&] {
            fs::remove(output);
            QProcess process;
            // Its standard error is no terminal, so it draws no progress line.
            QElapsedTimer clock;
            const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
            clock.start();
            process.start(cli, {QString::fromStdString(packFolder.string())});
            // -1 waits without a time limit. The call also returns false when the program could
            // not be started, and errorString() then tells why.
            if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
                process.exitCode() != 0) {
                std::fprintf(stderr, "%s failed: %s %s\n", qPrintable(cli), qPrintable(process.errorString()),
                             process.readAllStandardError().constData());
                status = 1;
                // Leaves without adding a time, so the caller must look at status before it uses
                // cliTimes.back().
                return;
            }
            cliTimes.push_back(clock.nsecsElapsed() / 1e9);
            cliCpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
            if (readFile(output) != windowOutput) {
                std::fprintf(stderr, "the window and kolvane-pack wrote different outputs\n");
                status = 1;
            }
        };
        packByWindow(true); // untimed: the first to touch fresh memory pays for it
        packByCli();
        // Throws away the figures of the warm-up round. longestGapNs is kept, since that round is
        // the only one that measures it.
        windowTimes.clear();
        cliTimes.clear();
        windowCpu.clear();
        cliCpu.clear();
        for (int run = 0; run < kRuns && status == 0; ++run) {
            if (run % 2 == 0) {
                packByWindow(false);
                packByCli();
            } else {
                packByCli();
                packByWindow(false);
            }
            // After a failed pack the two back() values may belong to different rounds, or one
            // list may be empty.
            if (status == 0)
                ratios.push_back(windowTimes.back() / cliTimes.back());
        }

        shell.folder = listFolder.string();
        browse->click();
        QApplication::processEvents();
        std::vector<double> refreshTimes, lsTimes, refreshRatios;
        // The refresh and `ls -f | wc -l` on the same folder in turn, as bench/run.sh
        // times --list: the refresh until the list has laid out and painted the
        // new entries (a layout the refresh left for later would run in the events).
        const QString lsCommand = QStringLiteral("ls -f '%1' | wc -l").arg(QString::fromStdString(listFolder.string()));
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer clock;
            clock.start();
            refresh->click();
            QApplication::processEvents();
            refreshTimes.push_back(clock.nsecsElapsed() / 1e9);
            QProcess ls;
            ls.setStandardOutputFile(QProcess::nullDevice());
            clock.start();
            ls.start(QStringLiteral("sh"), {QStringLiteral("-c"), lsCommand});
            if (!ls.waitForFinished(-1) || ls.exitCode() != 0) {
                std::fprintf(stderr, "ls -f | wc -l failed on %s\n", listFolder.c_str());
                status = 1;
                break;
            }
            lsTimes.push_back(clock.nsecsElapsed() / 1e9);
            refreshRatios.push_back(refreshTimes.back() / lsTimes.back());
        }
        // The listing alone, without the window: what the rest of the refresh adds to it.
        std::vector<double> listingTimes;
        for (int run = 0; run < kRuns; ++run) {
            // A new list for each run, so no run starts with entries from the one before; it is
            // built before the clock starts.
            kolvane::MatchingFileList alone;
            QElapsedTimer clock;
            clock.start();
            alone.refresh(listFolder.string() + "/", "txt");
            listingTimes.push_back(clock.nsecsElapsed() / 1e9);
        }
        // A refresh that shows fewer or more entries than were made would give a time for other
        // work, so it fails the bench.
        if (list->model()->rowCount() != listed) {
            std::fprintf(stderr, "the list shows %d entries, not %d\n", list->model()->rowCount(), listed);
            status = 1;
        }

        // With status 0 each list of times holds kRuns values, as median() needs.
        if (status == 0) {
            const double windowPack = median(windowTimes), cliPack = median(cliTimes);
            const double refreshTime = median(refreshTimes);
            const double listingTime = median(listingTimes);
            std::printf("folder: %s (median of %d runs)\n", root.c_str(), kRuns);
            std::printf("pack of %d files from the window: %.3f s\n", files, windowPack);
            std::printf("pack of %d files by kolvane-pack:  %.3f s\n", files, cliPack);
            // Not the ratio of the two medians above. Window times 1.0, 2.0, 1.1 against 1.0, 2.0,
            // 1.0 give ratios 1.00, 1.00, 1.10 and so 1.00, while the medians 1.1 and 1.0 would
            // give 1.10: the slow second round cancels out.
            std::printf("window / kolvane-pack:             %.2f (median of the rounds' ratios; target <= 1.20)\n",
                        median(ratios));
            std::printf("processor time, window / kolvane-pack: %.3f s / %.3f s\n", median(windowCpu), median(cliCpu));
            std::printf("longest wait for events in a pack: %.1f ms (target <= 20)\n", longestGapNs / 1e6);
            std::printf("refresh listing %d files:        %.3f s (target <= 0.3 at 300,000)\n", listed, refreshTime);
            std::printf("  of which the listing alone:      %.3f s\n", listingTime);
            std::printf("  ls -f | wc -l on that folder:    %.3f s\n", median(lsTimes));
            std::printf("refresh / ls -f | wc -l:          %.2f (median of the rounds' ratios; target <= 1.4)\n",
                        median(refreshRatios));
        }
    } else {
        status = 1;
    }

    std::error_code error;
    // The error_code form does not throw, so a folder that cannot be removed leaves the bench's
    // status as it is. The window is already gone here, its scope having ended above.
    fs::remove_all(root, error);
    return status;
}
