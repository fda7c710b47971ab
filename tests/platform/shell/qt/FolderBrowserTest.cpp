/*
 * Drives the shell's folder browser from the outside. SHBrowseForFolder blocks until its dialog
 * closes, so runBrowser queues a callback first, lets it act on the open dialog, and then turns
 * the returned item into a display name and a path. Tests note what they see inside the callback
 * in captured locals and compare after the browser has closed. They share one shell and one home
 * folder tree built before the first test, so a test that changes HOME has to put it back.
 */
#include "platform/shell/qt/QtShell.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace kolvane;

namespace {

// Looks the dialog up by object name, because the blocking call hands out nothing while it runs.
// The visibility check passes over a dialog that is closed but not yet deleted; null means no
// browser is showing.
QDialog* openBrowser()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "folderBrowser" && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

QTreeWidget* treeOf(QDialog* dialog)
{
    return dialog->findChild<QTreeWidget*>("browserTree");
}

// The child of parent shown as text, opening parent first as the user would.
QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text)
{
    // Children are read when an item is opened, so without this childCount() could still be 0.
    parent->setExpanded(true);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// Texts come in tree order, which the tests compare as well. Like childNamed, this leaves parent
// expanded, so read anything about the unopened state first.
QStringList childTexts(QTreeWidgetItem* parent)
{
    parent->setExpanded(true);
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

// Picks the item at path (texts from the top) and presses OK; false when it is not there.
bool confirm(QDialog* dialog, const QStringList& path)
{
    // The first text has to match the single top item; the others are looked up level by level
    // below it. An empty path compares against an empty string.
    QTreeWidget* tree = treeOf(dialog);
    QTreeWidgetItem* item = tree->topLevelItem(0);
    if (!item || item->text(0) != path.value(0))
        return false;
    // Stops at the first level that is missing, so childNamed is not called with a null parent.
    // {"デスクトップ", "alpha", "inner"} takes two turns: alpha under the top, then inner under alpha.
    for (qsizetype i = 1; i < path.size() && item; ++i)
        item = childNamed(item, path[i]);
    if (!item)
        return false;
    // OK takes the current item, so the selection has to come before the click.
    tree->setCurrentItem(item);
    QTest::mouseClick(dialog->findChild<QPushButton*>("browserOk"), Qt::LeftButton);
    return true;
}

// A click that goes through the window system, so a blocked window does not get it.
void clickThroughWindow(QPushButton* button)
{
    QWidget* window = button->window();
    // The window handle expects window coordinates, so the button's centre is mapped from the
    // button to its window.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
}

// What one browse gave back, copied out of the buffers passed to the shell. The item has already
// been freed when a test sees it, so it may be compared with null but not used.
struct Browse {
    ItemList item = nullptr;
    std::string displayName;
    std::string path; // as SHGetPathFromIDList gives it
    bool hasPath = false;
};

// Runs one browse; whileOpen acts on the open browser. Whatever it leaves open
// (also after a failed check) is cancelled so the test never hangs.
Browse runBrowser(QtShell& shell, BrowseRequest request, const std::function<void(QDialog*)>& whileOpen)
{
    // The request carries a raw pointer into this string, so it must stay alive and unresized
    // until SHBrowseForFolder returns.
    std::string displayName(kMaxPath, '\0');
    request.pszDisplayName = displayName.data();
    bool opened = false;
    // Queued before the blocking call and run by the browser's own event loop. The captured
    // references stay valid because this function is still waiting in SHBrowseForFolder at that
    // point.
    QTimer::singleShot(0, [&] {
        if (QDialog* dialog = openBrowser()) {
            opened = true;
            whileOpen(dialog);
        }
        // A failed QVERIFY in whileOpen returns from that lambda alone, so this line is still
        // reached. Tests that press OK count on it leaving a choice already made untouched.
        shell.cancelOpenBrowser();
    });
    Browse result;
    result.item = shell.SHBrowseForFolder(request);
    if (!opened)
        qWarning("the browser did not open");
    // Cuts at the first NUL. The buffer started as all NULs, so a browse that writes no name gives
    // an empty string.
    result.displayName = displayName.c_str();
    if (result.item) {
        // Filled with 'x' so that an empty result proves the shell wrote a terminator even when it
        // reports no path.
        std::string path(kMaxPath, 'x');
        result.hasPath = shell.SHGetPathFromIDList(result.item, path.data());
        result.path = path.c_str();
        shell.CoTaskMemFree(result.item);
    }
    return result;
}

BrowseRequest titled(const std::string& title)
{
    BrowseRequest request;
    request.lpszTitle = title;
    return request;
}

// A shown window with one button that counts the clicks that reach it.
struct ClickTarget {
    QWidget window;
    // window is declared first because the button is created as its child here; the window deletes
    // the button, so nothing else may.
    QPushButton* button = new QPushButton("press", &window);
    int clicks = 0;

    bool show()
    {
        new QVBoxLayout(&window);
        window.layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        // Clicks sent through the window system need a native window that is really on screen.
        return QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase before the others and
// cancelling once for each row of cancelling_data.
class FolderBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void topOfTheNamespace();
    void homeIsTheTopWithoutADesktopFolder();
    void titleAboveTheTree();
    void okOnAFolderGivesItsPath();
    void okOnComputerGivesNoPath();
    void cancelling_data();
    void cancelling();
    void otherWindowsKeepTakingInput();
    void ownerIsBlockedWhileOpen();
    void rootFromAPath();
    void pathThatDoesNotFitIsNotGiven();
    void namesThatAreNotUtf8();

private:
    void setHome(const QString& home);

    kolvane::TempFolder temp_;
    QString home_;
    QString desktop_;
    QtShell shell_;
};

// Changes the environment of the whole process while shell_ already exists, so the tests count on
// the shell looking up the home folder for each browse.
void FolderBrowserTest::setHome(const QString& home)
{
    qputenv("HOME", QFile::encodeName(home));
    // No user-dirs file: the desktop folder is $HOME/Desktop.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(temp_.file("config"))));
}

void FolderBrowserTest::initTestCase()
{
    home_ = QString::fromStdString(temp_.file("home"));
    desktop_ = home_ + "/Desktop";
    // mkpath makes the parents too, which puts alpha, beta and .hidden directly on the desktop.
    // The hidden folder and the file below are there to be left out of the tree.
    for (const char* folder : {"alpha/inner", "beta", ".hidden/inside"})
        QVERIFY(QDir().mkpath(desktop_ + "/" + folder));
    QFile file(desktop_ + "/file.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    setHome(home_);
}

void FolderBrowserTest::topOfTheNamespace()
{
    QStringList top;
    QStringList underComputer;
    // Starts at -1 so that a callback that never got as far as alpha is not mistaken for an
    // unopened folder with 0 children.
    int alphaBeforeOpening = -1;
    QStringList underAlpha;
    runBrowser(shell_, titled("t"), [&](QDialog* dialog) {
        QTreeWidget* tree = treeOf(dialog);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* desktop = tree->topLevelItem(0);
        top << desktop->text(0) << childTexts(desktop);
        underComputer = childTexts(childNamed(desktop, "コンピュータ"));
        QTreeWidgetItem* alpha = childNamed(desktop, "alpha");
        QVERIFY(alpha);
        // Has to be read before childTexts, which opens the folder and fills it.
        alphaBeforeOpening = alpha->childCount();
        underAlpha = childTexts(alpha);
    });
    // Folders only, hidden ones left out; the desktop's own folders after the two places.
    QCOMPARE(top, QStringList({"デスクトップ", "ホーム", "コンピュータ", "alpha", "beta"}));
    // first() needs a non-empty list, so this check guards the next one.
    QVERIFY(!underComputer.isEmpty());
    QCOMPARE(underComputer.first(), QString("/"));
    QCOMPARE(alphaBeforeOpening, 0); // read only when opened
    QCOMPARE(underAlpha, QStringList{"inner"});
}

void FolderBrowserTest::homeIsTheTopWithoutADesktopFolder()
{
    const QString bare = QString::fromStdString(temp_.file("bare"));
    QVERIFY(QDir().mkpath(bare + "/docs"));
    // This home has docs but no Desktop, so the top item should stand for the home folder itself
    // and list docs.
    setHome(bare);
    QStringList top;
    const Browse browse = runBrowser(shell_, titled("t"), [&](QDialog* dialog) {
        QTreeWidgetItem* desktop = treeOf(dialog)->topLevelItem(0);
        top << desktop->text(0) << childTexts(desktop);
        QVERIFY(confirm(dialog, {"デスクトップ"}));
    });
    // Restored before the comparisons: a failing QCOMPARE returns at once and would leave the
    // later tests with the wrong home.
    setHome(home_);
    QCOMPARE(top, QStringList({"デスクトップ", "ホーム", "コンピュータ", "docs"}));
    QVERIFY(browse.hasPath);
    QCOMPARE(QString::fromStdString(browse.path), bare);
    QCOMPARE(browse.displayName, std::string("デスクトップ"));
}

void FolderBrowserTest::titleAboveTheTree()
{
    QString caption, label, ok, cancel;
    bool labelAboveTree = false;
    runBrowser(shell_, titled("パックするフォルダを選択"), [&](QDialog* dialog) {
        caption = dialog->windowTitle();
        auto* title = dialog->findChild<QLabel*>("browserTitle");
        QVERIFY(title);
        label = title->text();
        // QRect::bottom() is the label's last row: a label at 0 with height 20 ends at 19, and a
        // tree starting at 20 passes.
        labelAboveTree = title->geometry().bottom() <= treeOf(dialog)->geometry().top();
        ok = dialog->findChild<QPushButton*>("browserOk")->text();
        cancel = dialog->findChild<QPushButton*>("browserCancel")->text();
    });
    QCOMPARE(caption, QString("フォルダの参照"));
    QCOMPARE(label, QString("パックするフォルダを選択"));
    QVERIFY(labelAboveTree);
    QCOMPARE(ok, QString("OK"));
    QCOMPARE(cancel, QString("キャンセル"));
}

void FolderBrowserTest::okOnAFolderGivesItsPath()
{
    const Browse browse = runBrowser(shell_, titled("t"), [](QDialog* dialog) {
        QVERIFY(confirm(dialog, {"デスクトップ", "alpha", "inner"}));
    });
    QVERIFY(browse.item);
    QVERIFY(browse.hasPath);
    QCOMPARE(QString::fromStdString(browse.path), desktop_ + "/alpha/inner");
    QCOMPARE(browse.displayName, std::string("inner"));

    // The fixed places lead to real folders as well: ホーム gives the home folder, not the desktop
    // below it, and "/" under コンピュータ gives the root.
    const Browse home = runBrowser(shell_, titled("t"), [](QDialog* dialog) {
        QVERIFY(confirm(dialog, {"デスクトップ", "ホーム"}));
    });
    QCOMPARE(QString::fromStdString(home.path), home_);

    const Browse root = runBrowser(shell_, titled("t"), [](QDialog* dialog) {
        QVERIFY(confirm(dialog, {"デスクトップ", "コンピュータ", "/"}));
    });
    QCOMPARE(root.path, std::string("/"));
}

void FolderBrowserTest::okOnComputerGivesNoPath()
{
    const Browse browse = runBrowser(shell_, titled("t"), [](QDialog* dialog) {
        QVERIFY(confirm(dialog, {"デスクトップ", "コンピュータ"}));
    });
    // A place without a folder of its own still counts as a choice: the item is set, unlike after
    // a cancel, but asking for its path fails and empties the buffer.
    QVERIFY(browse.item);
    QVERIFY(!browse.hasPath);
    QCOMPARE(browse.path, std::string());
    QCOMPARE(browse.displayName, std::string("コンピュータ"));
}

void FolderBrowserTest::cancelling_data()
{
    QTest::addColumn<QString>("how");
    // The text serves both as row name and as value; cancelling compares it to pick the way to
    // close, and the last row falls through to its final else.
    for (const char* how : {"button", "escape", "close box", "cancelOpenBrowser"})
        QTest::newRow(how) << QString(how);
}

void FolderBrowserTest::cancelling()
{
    QFETCH(QString, how);
    shell_.cancelOpenBrowser(); // nothing open: nothing happens
    QVERIFY(!shell_.isBrowserOpen());
    bool openWhileShown = false;
    const Browse browse = runBrowser(shell_, titled("t"), [&](QDialog* dialog) {
        openWhileShown = shell_.isBrowserOpen();
        QTreeWidget* tree = treeOf(dialog);
        // With a folder selected, the empty result shows that cancelling drops the selection, not
        // that there was none.
        tree->setCurrentItem(childNamed(tree->topLevelItem(0), "alpha"));
        if (how == "button")
            QTest::mouseClick(dialog->findChild<QPushButton*>("browserCancel"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(tree, Qt::Key_Escape);
        else if (how == "close box")
            dialog->close();
        else
            shell_.cancelOpenBrowser();
        // Checked inside the callback, because runBrowser cancels whatever is still open right
        // afterwards and would hide a way of closing that did not work.
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(openWhileShown);
    QVERIFY(!shell_.isBrowserOpen());
    QCOMPARE(browse.item, nullptr);
    QCOMPARE(browse.displayName, std::string());
}

void FolderBrowserTest::otherWindowsKeepTakingInput()
{
    ClickTarget other;
    QVERIFY(other.show());

    bool enabled = false;
    // No owner is set, so the browser must not block the application's other windows. The click
    // has to arrive while the browser is still open.
    runBrowser(shell_, titled("t"), [&](QDialog*) {
        enabled = other.window.isEnabled();
        clickThroughWindow(other.button);
    });
    QVERIFY(enabled);
    QCOMPARE(other.clicks, 1);
}

void FolderBrowserTest::ownerIsBlockedWhileOpen()
{
    ClickTarget owner;
    QVERIFY(owner.show());

    BrowseRequest request = titled("t");
    // The owner handle is the widget's address; the parent check in the callback confirms that the
    // shell turns it back into the same widget.
    request.hwndOwner = reinterpret_cast<WindowHandle>(&owner.window);
    bool ownsIt = false;
    runBrowser(shell_, request, [&](QDialog* dialog) {
        ownsIt = dialog->parentWidget() == &owner.window;
        clickThroughWindow(owner.button);
    });
    QVERIFY(ownsIt);
    // clicks adds up over the test, so the blocked click is checked before the next one is sent.
    QCOMPARE(owner.clicks, 0);
    clickThroughWindow(owner.button); // and free again once it closed
    QCOMPARE(owner.clicks, 1);
}

void FolderBrowserTest::rootFromAPath()
{
    // A missing path, a file and an empty text all give no item.
    QCOMPARE(shell_.SHSimpleIDListFromPath((QString::fromStdString(temp_.file("missing"))).toStdString()), nullptr);
    QCOMPARE(shell_.SHSimpleIDListFromPath((desktop_ + "/file.txt").toStdString()), nullptr);
    QCOMPARE(shell_.SHSimpleIDListFromPath(""), nullptr);

    // The closing slash must not produce an empty name: the top item is expected to read "alpha".
    ItemList root = shell_.SHSimpleIDListFromPath((desktop_ + "/alpha/").toStdString());
    QVERIFY(root);
    BrowseRequest request = titled("t");
    request.pidlRoot = root;
    QStringList top;
    const Browse browse = runBrowser(shell_, request, [&](QDialog* dialog) {
        QTreeWidgetItem* item = treeOf(dialog)->topLevelItem(0);
        top << item->text(0) << childTexts(item);
        QVERIFY(confirm(dialog, {"alpha", "inner"}));
    });
    // The caller owns the root and frees it after the browse that used it has returned.
    shell_.CoTaskMemFree(root);
    QCOMPARE(top, QStringList({"alpha", "inner"}));
    QCOMPARE(QString::fromStdString(browse.path), desktop_ + "/alpha/inner");
}

void FolderBrowserTest::pathThatDoesNotFitIsNotGiven()
{
    // Fifteen levels of 255-byte names still fit; a sixteenth does not.
    kolvane::TempFolder deep;
    const QString name(255, QLatin1Char('d'));
    QString path = QString::fromStdString(deep.path());
    // Each level adds a slash and 255 letters, so fifteen add 3840 characters to the temporary
    // folder's path.
    for (int level = 0; level < 15; ++level)
        path += "/" + name;
    QVERIFY(QDir().mkpath(path));
    // The sum is the length of the sixteenth folder's path. At kMaxPath or more, the buffer has no
    // room left for it and its closing NUL.
    QVERIFY(static_cast<std::size_t>(path.size()) + 256 >= kMaxPath);
    // The last folder is made relative to its open parent, so its full path, which is too long, is
    // not passed to the system.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QCOMPARE(::mkdirat(fd, QFile::encodeName(name).constData(), 0700), 0);
    ::close(fd);
    // Bring the tree within reach of an ordinary removal afterwards.
    const auto shorten = qScopeGuard([&] {
        // Moves the second level up to "rest", leaving fourteen long names below it instead of
        // sixteen in a row. The guard is declared after deep, so it runs before deep is destroyed.
        std::filesystem::rename(QFile::encodeName(QString::fromStdString(deep.path()) + "/" + name + "/" + name).toStdString(),
                                deep.file("rest"));
    });

    ItemList root = shell_.SHSimpleIDListFromPath(QFile::encodeName(path).toStdString());
    QVERIFY(root);
    BrowseRequest request = titled("t");
    request.pidlRoot = root;
    const Browse browse = runBrowser(shell_, request, [&](QDialog* dialog) {
        // The browser starts at the fifteenth level, so the first name is the top item and the
        // second the folder whose path does not fit.
        QVERIFY(confirm(dialog, {name, name}));
    });
    shell_.CoTaskMemFree(root);
    QVERIFY(browse.item);
    QVERIFY(!browse.hasPath);
    QCOMPARE(browse.path, std::string()); // empty, never cut short
    QCOMPARE(QString::fromStdString(browse.displayName), name);
}

// Folders named in Shift_JIS bytes, as old archives and Windows shares carry
// them, and one that no encoding reads: every one is listed, shown decoded or
// escaped, and gives back its exact bytes.
void FolderBrowserTest::namesThatAreNotUtf8()
{
    kolvane::TempFolder temp;
    const std::string base = temp.path();
    // Runs before temp is destroyed, and the error_code form reports a failure without throwing.
    const auto removeAll = qScopeGuard([&] {
        std::error_code error;
        std::filesystem::remove_all(base + "/\x83\x81\x83\x82", error);
    });
    const std::string memo = base + "/\x83\x81\x83\x82"; // メモ
    // Parents come before their children because create_directory makes one level at a time. The
    // bytes 95 5C are 表, whose second byte equals a backslash, and E9 at the end of a name cannot
    // be decoded.
    for (const std::string& folder : {memo, memo + "/\x95\x5c", memo + "/\x95\x5c/\x8e\xa6", memo + "/caf\xe9",
                                      memo + "/plain", memo + "/.\x95\x5c"})
        QVERIFY2(std::filesystem::create_directory(folder), folder.c_str());
    // Files are never listed, whatever their names.
    QVERIFY(::close(::open((memo + "/\x83\x81.txt").c_str(), O_CREAT | O_WRONLY, 0600)) == 0);

    ItemList root = shell_.SHSimpleIDListFromPath(memo);
    QVERIFY(root);
    BrowseRequest request = titled("t");
    request.pidlRoot = root;
    QStringList top;
    QStringList underHyou;
    const Browse nested = runBrowser(shell_, request, [&](QDialog* dialog) {
        QTreeWidgetItem* item = treeOf(dialog)->topLevelItem(0);
        top << item->text(0) << childTexts(item);
        underHyou = childTexts(childNamed(item, "表"));
        QVERIFY(confirm(dialog, {"メモ", "表", "示"}));
    });
    // The same root serves a second browse, so it is freed after both. The text searched for is
    // the escaped form: a backslash, then xe9.
    const Browse escaped = runBrowser(shell_, request, [&](QDialog* dialog) {
        QVERIFY(confirm(dialog, {"メモ", "caf\\xe9"}));
    });
    shell_.CoTaskMemFree(root);

    // The order differs from the order of creation, and the dot folder and the file are absent.
    QCOMPARE(top, QStringList({"メモ", "caf\\xe9", "plain", "表"}));
    QCOMPARE(underHyou, QStringList{"示"});
    QVERIFY(nested.hasPath);
    // The path keeps the raw Shift_JIS bytes, while the display name is the decoded text in UTF-8.
    QCOMPARE(nested.path, memo + "/\x95\x5c/\x8e\xa6");
    QCOMPARE(QString::fromStdString(nested.displayName), QString("示"));
    QVERIFY(escaped.hasPath);
    QCOMPARE(escaped.path, memo + "/caf\xe9");
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(FolderBrowserTest)
#include "FolderBrowserTest.moc"
