// Drives the real window under the offscreen platform: its controls and
// layout, the keyboard, the commands end to end with a fake shell, and the
// one-command guard.

#include "app/WindowContent.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Startup.h"
#include "platform/qt/FocusMarkStyle.h"
#include "platform/shell/qt/QtShell.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using kolvane::FakeShell;
using kolvane::MainWindow;
using kolvane::WindowContent;

namespace {

// The family the gothic controls' font has to resolve to, so the test needs this font installed.
// The controls in the dialog font must resolve to some other family.
const QString kGothicStandIn = QStringLiteral("IPAGothic");
const std::string kDone = "パック完了";
const std::string kNoFolder = "正式なフォルダを選んで下さい";

// Replaces a file of that name if there is one. A failed check returns only from this helper: the
// failure is recorded, but the calling test runs on.
void writeFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given. The tests tell a lone "\r", "\r\n" and no line end
    // apart.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    QVERIFY2(out.good(), path.c_str());
}

// A file that cannot be opened reads as an empty string, since the stream iterators are then equal
// from the start. A missing output therefore looks like one of size 0.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One window with a recording message hook and a fake shell.
struct Harness {
    // Members are destroyed in reverse order, so the window goes first, while the shell, the
    // messages and the callback its hooks use still exist. Keep window last.
    FakeShell shell;
    std::vector<std::string> messages;
    bool browserCancelled = false;
    // Optional. closeWithBrowserOpen uses it to end its own event loop when the window asks for
    // the browser to be cancelled.
    std::function<void()> onCancelBrowser;
    std::unique_ptr<MainWindow> window;

    // Both hooks capture this, so a Harness has to stay where it was built. The tests keep it as a
    // local variable and never move it.
    Harness()
    {
        window = std::make_unique<MainWindow>(
            shell,
            [this] {
                browserCancelled = true;
                if (onCancelBrowser)
                    onCancelBrowser();
            },
            [this](const std::string& text) { messages.push_back(text); });
    }

    // Focus checks and key presses need an active window, so this waits for activation and returns
    // false when it does not come in time. Callers wrap it in QVERIFY.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        // Searches the whole widget tree by object name. The result is null when no widget has
        // that name or when the one found is not a T, so the type asked for is part of the check.
        return window->findChild<T*>(name);
    }

    QListView* list() const { return control<QListView>(QStringLiteral("Fileview")); }

    // Reads the model and not the view, so it also works while the list is hidden or after the
    // window has closed.
    QStringList listed() const
    {
        QStringList names;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    // The click is handled before this returns. A click that starts a pack or a browse comes back
    // only when that has ended, so anything meant to happen meanwhile must be queued as a timer or
    // set as a hook beforehand.
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(QLatin1String(name)), Qt::LeftButton); }

    // Asks the window to close in one of the ways of closeRows().
    void closeBy(const QString& how)
    {
        // The key presses go to Viewpattern whatever has the focus. A value that matches none of
        // the names tested here falls through to Esc, so a misspelt row would quietly test Esc.
        if (how == QLatin1String("close"))
            window->close();
        else if (how == QLatin1String("SetupC"))
            click("SetupC");
        else if (how == QLatin1String("AltX"))
            QTest::keyClick(control(QStringLiteral("Viewpattern")), Qt::Key_X, Qt::AltModifier);
        else
            QTest::keyClick(control(QStringLiteral("Viewpattern")), Qt::Key_Escape);
    }

    // Browses to folder through the fake shell, as the user would.
    void choose(const fs::path& folder)
    {
        // The answer has to be queued before the click, because the click opens the fake browser
        // and takes its answer before it returns.
        shell.answers.push_back(FakeShell::confirmItem(folder.string(), folder.filename().string()));
        click("FolSet");
    }
};

// The ways of closing the window that run through its own close path.
void closeRows()
{
    // Adds to the table of the test function being prepared, so call it only from a _data
    // function.
    QTest::addColumn<QString>("how");
    QTest::newRow("close()") << "close";
    QTest::newRow("SetupC clicked") << "SetupC";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Alt+X") << "AltX";
}

// A temporary folder holding the given files.
struct Folder {
    kolvane::TempFolder temp;
    fs::path path;

    explicit Folder(std::initializer_list<std::pair<std::string, std::string>> files = {},
                    const std::string& subfolder = {})
    {
        // With a subfolder, path is the folder below the temporary root and the files go there. It
        // must be a single name, since create_directory makes one level only. Tests that need the
        // parent read temp.
        path = temp.root();
        if (!subfolder.empty()) {
            path /= subfolder;
            fs::create_directory(path);
        }
        for (const auto& [name, bytes] : files)
            writeFile(path / name, bytes);
    }
};

// Contrast ratio of two colours by the web accessibility guidelines' formula.
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is made linear, then weighted by how bright the eye finds it. Black on white
    // gives (1 + 0.05) / (0 + 0.05) = 21. Grey 128 on white has a luminance of about 0.216 and
    // gives 1.05 / 0.266, about 3.9, which is below the 4.5 asked for later.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The lighter colour is put on top of the fraction, so the order of the arguments does not
    // matter and the result is at least 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether rect's outline in image is the classic dotted mark: every other
// pixel, counted from the top-left corner, in colour, and the pixels between
// mostly not.
bool hasFocusMark(const QImage& image, const QRect& rect, const QColor& colour, QString* why)
{
    int on = 0, onMatching = 0, off = 0, offMatching = 0;
    const auto visit = [&](int x, int y) {
        const bool match = image.pixelColor(x, y) == colour;
        // The parity is counted from the rectangle's own corner, not the image's. With the corner
        // at 10,5 the pixels 10,5 and 12,5 are dots, while 11,5 and 10,6 are gaps.
        if (((x - rect.left()) + (y - rect.top())) % 2 == 0) {
            ++on;
            onMatching += match;
        } else {
            ++off;
            offMatching += match;
        }
    };
    // The top and bottom rows take in the four corners. The side columns below leave out their
    // first and last pixel so that no corner is counted twice.
    for (int x = rect.left(); x <= rect.right(); ++x) {
        visit(x, rect.top());
        visit(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        visit(rect.left(), y);
        visit(rect.right(), y);
    }
    *why = QStringLiteral("%1 of %2 dots and %3 of %4 gaps in %5").arg(onMatching).arg(on).arg(offMatching).arg(off).arg(colour.name());
    // Every dot must match, but gaps may match in part: with 40 gaps, 19 in the colour still pass
    // and 20 do not. A solid line fails, as all its gaps match, and on > 0 rejects an empty
    // rectangle. The counts in why are filled in either way, so callers can also report a mark
    // that should not be there.
    return on > 0 && onMatching == on && offMatching * 2 < off;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlTable_data();
    void controlTable();
    void clientAreaInDevicePixels();
    void instructionTakesTwoLines();
    void frame();
    void minimisedWindowComesBack();
    void coloursAndSeparators();
    void greyedFolderTextReadable_data();
    void greyedFolderTextReadable();
    void focusMarkOnFocusedButton_data();
    void focusMarkOnFocusedButton();
    void focusMarkOnCurrentListEntry_data();
    void focusMarkOnCurrentListEntry();
    void startState();
    void eventLoopWithoutGlib();
    void tabOrder_data();
    void tabOrder();
    void keyboard_data();
    void keyboard();
    void folderGivenAtTheStart();
    void heldKeyPacksOnce_data();
    void heldKeyPacksOnce();
    void browseThenPack_data();
    void browseThenPack();
    void wideTextRefused();
    void shiftJisNamesThroughTheRealBrowser();
    void extensionEditWaitsForRefresh();
    void commandsDuringPackPauseIgnored();
    void commandsWhileBrowserOpenIgnored();
    void closeMidPackRestoresOutput_data();
    void closeMidPackRestoresOutput();
    void closeWithBrowserOpen_data();
    void closeWithBrowserOpen();
    void stopLeavesNoBoxToWaitFor();
    void answersThroughoutALargePack();
};

// Each control against the window's description.
void MainWindowTest::controlTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("font"); // "gothic", "dialog" or "" (no text)
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("accessibleName");

    // A string_view need not end in a null character, so the size is passed along with the
    // pointer.
    const auto text = [](std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); };
    // The rows come from the description itself: a control added there is tested here with no
    // further change. Any font other than Gothic is expected to be the dialog font.
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        const QString name = text(d.name);
        QTest::newRow(qPrintable(name)) << name << QRect(d.rect.left, d.rect.top, d.rect.width, d.rect.height)
                                        << d.shownAtStart << d.enabledAtStart
                                        << QString(d.font == WindowContent::Font::Gothic ? "gothic" : "dialog")
                                        << text(d.caption) << text(d.tooltip) << text(d.accessibleName);
    }
    // A separator is a widget one pixel high with no caption or tooltip. The empty font name makes
    // controlTable skip the font checks for it, and all the lines share one accessible name.
    for (const WindowContent::LineDescription& line : WindowContent::lines()) {
        const QString name = text(line.name);
        QTest::newRow(qPrintable(name)) << name
                                        << QRect(WindowContent::kLineLeft, line.y, WindowContent::kLineWidth, 1)
                                        << true << true << QString() << QString() << QString()
                                        << text(WindowContent::lineAccessibleName());
    }
}

void MainWindowTest::controlTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, font);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessibleName);

    Harness h;
    // The window must be on screen first, because isVisible() is false for every child of a window
    // that has not been shown.
    QVERIFY(h.show());
    QWidget* w = h.control(name);
    QVERIFY2(w, qPrintable(name));

    QCOMPARE(w->geometry(), rect);
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(w->isEnabled(), enabled);
    QCOMPARE(w->toolTip(), tooltip);

    // A widget that is none of these three types leaves text empty, so its described caption must
    // be empty as well.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = edit->text();
    QCOMPARE(text, caption);

    if (font == QLatin1String("gothic")) {
        // The widget's font holds the family that was asked for, and QFontInfo the one the system
        // found for it. Both are checked, since a missing font would otherwise be replaced without
        // notice.
        const QFontInfo info(w->font());
        QCOMPARE(w->font().family(), MainWindow::gothicFamily());
        QCOMPARE(info.family(), kGothicStandIn);
        QCOMPARE(info.pointSize(), 9);
        QCOMPARE(info.weight(), 400);
        QVERIFY(!info.italic());
        QVERIFY(!w->font().underline() && !w->font().strikeOut());
    } else if (font == QLatin1String("dialog")) {
        QCOMPARE(w->font(), h.window->font());
        QVERIFY(QFontInfo(w->font()).family() != kGothicStandIn);
    }

    // What a screen reader would be given. Qt keeps and owns the interface, so it is not deleted
    // here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
}

// Run at several DPI settings (QT_FONT_DPI): the pixels stay, the text grows.
void MainWindowTest::clientAreaInDevicePixels()
{
    Harness h;
    QVERIFY(h.show());
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(h.window->size(), QSize(562, 209));
    QCOMPARE(h.window->minimumSize(), QSize(562, 209));
    QCOMPARE(h.window->maximumSize(), QSize(562, 209));
    // At a ratio of 1 a widget's coordinates are also image pixels. The tests that look up pixels
    // in grabbed images depend on this.
    QCOMPARE(h.window->devicePixelRatio(), 1.0);

    // The font follows the logical DPI: 9 points are 12 pixels at 96 DPI and 18 at 144. The
    // button's rectangle checked at the end must be the same at each setting.
    const int dpi = h.window->logicalDpiY();
    // When the variable is set, the window must really have taken the DPI from it. Otherwise a run
    // meant for a high DPI would pass without having tested one.
    const QByteArray wanted = qgetenv("QT_FONT_DPI");
    if (!wanted.isEmpty())
        QCOMPARE(dpi, wanted.toInt());
    // 9 points at this DPI, in pixels.
    QCOMPARE(QFontInfo(h.control(QStringLiteral("L(0)"))->font()).pixelSize(), qRound(9.0 * dpi / 72.0));
    QCOMPARE(h.control(QStringLiteral("SetupGo"))->geometry(), QRect(180, 170, 126, 31));
}

void MainWindowTest::instructionTakesTwoLines()
{
    Harness h;
    QVERIFY(h.show());
    auto* label = h.control<QLabel>(QStringLiteral("L(2)"));
    QVERIFY(label->wordWrap());
    const QFontMetrics metrics(label->font());
    // The text is wrapped at the label's width, in a rectangle much taller than it needs, so that
    // the height found is that of the text alone.
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
    // Rounding absorbs a height that is not an exact multiple of the line spacing: 25 pixels at a
    // spacing of 13 is 1.92, which counts as 2 lines.
    const int lines = qRound(double(wrapped.height()) / metrics.lineSpacing());
    if (label->logicalDpiY() == 96) {
        QCOMPARE(lines, 2);
        QVERIFY(wrapped.height() <= label->height());
    } else {
        // The same rectangle at a higher DPI: the text grows, and still breaks.
        QVERIFY(lines >= 2);
    }
}

void MainWindowTest::frame()
{
    Harness h;
    QVERIFY(h.show());
    const Qt::WindowFlags flags = h.window->windowFlags();
    QCOMPARE(h.window->windowTitle(), QString::fromUtf8(WindowContent::title().data(), qsizetype(WindowContent::title().size())));
    QCOMPARE(h.window->objectName(), QStringLiteral("kolvane"));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    // The centre is measured in the space that panels leave free. One pixel of difference is
    // allowed because QRect::center() rounds: a window 562 wide that starts at 0 has its centre at
    // 280, not 280.5.
    const QRect work = h.window->screen()->availableGeometry();
    const QPoint offset = h.window->geometry().center() - work.center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

// A window manager's own minimise (the X server test drives a real one).
void MainWindowTest::minimisedWindowComesBack()
{
    Harness h;
    QVERIFY(h.show());
    // The flag is added to the present state so that other state bits survive. The window may
    // restore itself only from a later event, so the next line polls instead of checking at once.
    h.window->setWindowState(h.window->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(!h.window->isMinimized());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.window->size(), QSize(562, 209));
}

void MainWindowTest::coloursAndSeparators()
{
    Harness h;
    QVERIFY(h.show());
    // grab() paints the window and its children into an image of their own, so other windows on
    // the screen cannot disturb the probes.
    const QImage image = h.window->grab().toImage();
    QCOMPARE(image.size(), QSize(562, 209));
    const QColor dialog = h.window->palette().color(QPalette::Window);
    const QColor white(255, 255, 255), grey(128, 128, 128);

    struct Probe {
        int x, y;
        QColor colour;
    };
    // Each separator is a grey row with a white row directly below, at 45, 80 and 115. The probes
    // at 0, 399 and 400 fix its ends: 399 is the last pixel drawn and 400 is background again. The
    // one at 200,47 shows that the line is no more than two rows high.
    const Probe probes[] = {
        {0, 45, grey},   {399, 45, grey},  {200, 46, white},  {200, 80, grey},
        {200, 81, white}, {200, 115, grey}, {399, 116, white}, {400, 45, dialog},
        {200, 47, dialog},
        // The hidden list leaves the right part empty.
        {480, 100, dialog}, {555, 200, dialog},
    };
    for (const Probe& probe : probes)
        QVERIFY2(image.pixelColor(probe.x, probe.y) == probe.colour,
                 qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                .arg(probe.x)
                                .arg(probe.y)
                                .arg(image.pixelColor(probe.x, probe.y).name(), probe.colour.name())));

    // A widget's palette() answers for its present state, so for the disabled PackFolder this
    // compares the disabled background with the active one: the field must not turn grey behind
    // its text.
    for (const char* name : {"PackFolder", "Viewpattern", "Fileview"})
        QCOMPARE(h.control(QLatin1String(name))->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Active, QPalette::Base));
    QCOMPARE(h.list()->frameShadow(), QFrame::Sunken);
    // The disabled folder field shows its text greyed.
    const QPalette folder = h.control(QStringLiteral("PackFolder"))->palette();
    // Guards the other half: the text itself must still differ from that of an enabled field.
    QVERIFY(folder.color(QPalette::Disabled, QPalette::Text) != folder.color(QPalette::Active, QPalette::Text));
}

void MainWindowTest::greyedFolderTextReadable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("placeholder") << QByteArray("/");
    QTest::newRow("folder") << QByteArray("/home/user/メモ/");
}

// The disabled field keeps looking disabled, but its text reads at a contrast
// of at least 4.5 : 1 on the field's background. Run at several DPI settings.
void MainWindowTest::greyedFolderTextReadable()
{
    QFETCH(QByteArray, text);
    Harness h;
    QVERIFY(h.show());
    // The text is set directly instead of by browsing, so the test does not need the folder to
    // exist.
    h.window->setFolderText(text.toStdString());
    auto* field = h.control<QLineEdit>(QStringLiteral("PackFolder"));
    QVERIFY(!field->isEnabled());
    const QImage image = field->grab().toImage();
    const QColor background = field->palette().color(QPalette::Disabled, QPalette::Base);
    // A point above the middle of the field must show the palette's background. The contrasts
    // below are measured against that colour and would mean nothing if the field were painted in
    // another.
    QCOMPARE(image.pixelColor(field->width() / 2, field->height() / 2 - 10), background);

    // The strongest pixel of the text, inside the frame.
    double strongest = 0;
    // Three pixels are left out on each side so that the frame is not taken for text. Smoothed
    // glyph edges are blends with the background, so the pixel with the highest contrast comes
    // closest to the text's real colour.
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), background));
    // Together with the next check this sets a range. With black as the active text on a white
    // field the limit above is 0.6 x 21 = 12.6, so the grey has to lie between 4.5 and 12.6.
    QVERIFY2(strongest >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(strongest)));
    // Still greyed: well short of the black text of an enabled field.
    QVERIFY2(strongest < 0.6 * contrast(field->palette().color(QPalette::Active, QPalette::Text), background),
             qPrintable(QStringLiteral("contrast %1").arg(strongest)));
}

void MainWindowTest::focusMarkOnFocusedButton_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"FolSet", "re_select", "SetupGo", "SetupC"})
        QTest::newRow(name) << QString(name);
}

// Only the button that has the focus shows the dotted mark; the default button
// without the focus (the focus in the extension field) does not.
void MainWindowTest::focusMarkOnFocusedButton()
{
    QFETCH(QString, name);
    Harness h;
    QVERIFY(h.show());
    auto* button = h.control<QPushButton>(name);
    // Taken from the style itself, so the test looks where the mark is drawn even if the inset
    // changes. The rectangle loses the inset on all four sides.
    const int inset = kolvane::FocusMarkStyle::kButtonInset;
    const QRect mark = button->rect().adjusted(inset, inset, -inset, -inset);
    const QColor ink = button->palette().color(QPalette::ButtonText);
    QString why;

    // FolSet has the focus when the window opens, so the focus is first moved away from all four
    // buttons. The check without a mark, followed by the one with it, shows that the focus alone
    // makes the difference.
    h.control(QStringLiteral("Viewpattern"))->setFocus(Qt::OtherFocusReason);
    QVERIFY(h.control<QPushButton>(QStringLiteral("SetupGo"))->isDefault());
    QVERIFY2(!hasFocusMark(button->grab().toImage(), mark, ink, &why), qPrintable(why));

    button->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY2(hasFocusMark(button->grab().toImage(), mark, ink, &why), qPrintable(why));
}

void MainWindowTest::focusMarkOnCurrentListEntry_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("current entry") << false;
    QTest::newRow("current and selected entry") << true;
}

void MainWindowTest::focusMarkOnCurrentListEntry()
{
    QFETCH(bool, selected);
    Folder folder({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    Harness h;
    QVERIFY(h.show());
    // The list is hidden until a folder is chosen, and a hidden widget cannot take the focus.
    h.choose(folder.path);
    QListView* list = h.list();
    const QModelIndex entry = list->model()->index(1, 0);
    // Clear makes the entry current without selecting it, while ClearAndSelect does both. The two
    // cases are painted in different text colours, and the mark has to follow.
    list->selectionModel()->setCurrentIndex(
        entry, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
    // visualRect() is in the coordinates of the viewport, so the viewport is grabbed and not the
    // list, whose frame would shift every pixel.
    const QRect rect = list->visualRect(entry);
    const QColor ink = list->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    QString why;

    QVERIFY2(!hasFocusMark(list->viewport()->grab().toImage(), rect, ink, &why), qPrintable(why));
    list->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), list);
    // Gaining the focus must not move the current entry, or the mark would be looked for on the
    // wrong row.
    QCOMPARE(list->currentIndex(), entry);
    QVERIFY2(hasFocusMark(list->viewport()->grab().toImage(), rect, ink, &why), qPrintable(why));
}

void MainWindowTest::startState()
{
    Harness h;
    QVERIFY(h.show());
    QCOMPARE(QApplication::focusWidget(), h.control(QStringLiteral("FolSet")));
    QCOMPARE(h.window->folderText(), std::string());
    QCOMPARE(h.control<QLineEdit>(QStringLiteral("PackFolder"))->text(), QString());
    QCOMPARE(h.window->extensionText(), std::string("txt"));
    // 0 stands until a folder has been chosen; browseThenPack finds 1 afterwards.
    QCOMPARE(h.window->packState().intFolderSet, 0);
    QVERIFY(!h.list()->isVisible());
    // FolSet, holding the focus, stands in as the default; elsewhere SetupGo is.
    h.control(QStringLiteral("Viewpattern"))->setFocus(Qt::TabFocusReason);
    QVERIFY(h.control<QPushButton>(QStringLiteral("SetupGo"))->isDefault());
    QCOMPARE(h.list()->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(h.list()->uniformItemSizes());
    QVERIFY(h.messages.empty());
    QCOMPARE(h.shell.browses.size(), size_t(0));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void MainWindowTest::tabOrder_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");

    // The lists hold the stops after FolSet, where the focus starts, and end back at FolSet.
    // PackFolder is missing because it is disabled, and Fileview appears only in the second
    // because the list is hidden before a folder is chosen.
    const QStringList before{"SetupGo", "SetupC", "Viewpattern", "re_select", "FolSet"};
    const QStringList after{"SetupGo", "SetupC", "Fileview", "Viewpattern", "re_select", "FolSet"};
    // FolSet is both start and end, so it stays last while the rest turns round. The first list
    // becomes re_select, Viewpattern, SetupC, SetupGo, FolSet.
    auto reversed = [](QStringList visits) {
        visits.removeLast();
        std::reverse(visits.begin(), visits.end());
        visits << "FolSet";
        return visits;
    };
    QTest::newRow("before a folder, Tab") << false << false << before;
    QTest::newRow("before a folder, Shift+Tab") << false << true << reversed(before);
    QTest::newRow("after a folder, Tab") << true << false << after;
    QTest::newRow("after a folder, Shift+Tab") << true << true << reversed(after);
}

void MainWindowTest::tabOrder()
{
    QFETCH(bool, chosen);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);

    Folder folder({{"a.txt", "a"}});
    Harness h;
    QVERIFY(h.show());
    // Puts the focus back on FolSet after choosing, so that both cases count their stops from the
    // same control.
    if (chosen) {
        h.choose(folder.path);
        QVERIFY(h.list()->isVisible());
        h.control(QStringLiteral("FolSet"))->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(QApplication::focusWidget(), h.control(QStringLiteral("FolSet")));

    QStringList seen;
    for (qsizetype i = 0; i < visits.size(); ++i) {
        // Each press goes to whichever control has the focus by then, as a real key would. There
        // are as many presses as expected stops, so the last one also proves that the cycle
        // closes.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, visits);
}

// Each row starts with a folder chosen (the list shown) and one more file
// added afterwards, so a refresh can be told from nothing having happened.
void MainWindowTest::keyboard_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome"); // browse, refresh, pack or close

    // The table has int columns, so the enum values are stored as int and turned back when the key
    // is sent.
    const int none = Qt::NoModifier, alt = Qt::AltModifier;
    QTest::newRow("Enter on FolSet browses") << "FolSet" << int(Qt::Key_Return) << none << "browse";
    QTest::newRow("Space on FolSet browses") << "FolSet" << int(Qt::Key_Space) << none << "browse";
    QTest::newRow("Enter in Viewpattern packs") << "Viewpattern" << int(Qt::Key_Return) << none << "pack";
    QTest::newRow("keypad Enter in Viewpattern packs")
        << "Viewpattern" << int(Qt::Key_Enter) << none << "pack";
    QTest::newRow("Enter on the list packs") << "Fileview" << int(Qt::Key_Return) << none << "pack";
    QTest::newRow("Enter on SetupGo packs") << "SetupGo" << int(Qt::Key_Return) << none << "pack";
    QTest::newRow("Space on SetupGo packs") << "SetupGo" << int(Qt::Key_Space) << none << "pack";
    QTest::newRow("Enter on re_select refreshes") << "re_select" << int(Qt::Key_Return) << none << "refresh";
    QTest::newRow("Space on re_select refreshes") << "re_select" << int(Qt::Key_Space) << none << "refresh";
    QTest::newRow("Enter on SetupC closes") << "SetupC" << int(Qt::Key_Return) << none << "close";
    for (const char* focus : {"FolSet", "Viewpattern", "re_select", "Fileview", "SetupGo", "SetupC"})
        QTest::newRow(qPrintable(QStringLiteral("Esc on %1 closes").arg(QLatin1String(focus))))
            << focus << int(Qt::Key_Escape) << none << "close";
    QTest::newRow("Alt+P packs") << "FolSet" << int(Qt::Key_P) << alt << "pack";
    QTest::newRow("Alt+R refreshes") << "Viewpattern" << int(Qt::Key_R) << alt << "refresh";
    QTest::newRow("Alt+X closes") << "Viewpattern" << int(Qt::Key_X) << alt << "close";
}

void MainWindowTest::keyboard()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);

    Folder folder({{"a.txt", "1\r\n"}, {"b.txt", "2\r\n"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);
    QCOMPARE(h.listed(), QStringList({"a.txt", "b.txt"}));
    // Written after the list was filled, so the list still shows two files. Three listed files
    // then mean a refresh, and two mean that none happened.
    writeFile(folder.path / "c.txt", "3\r\n");

    QWidget* target = h.control(focus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Every key acts at once, access keys included: done before the key
    // press returns, with no timer between.
    if (outcome == QLatin1String("browse")) {
        // The first browse was made by choose(), the second by the key.
        QCOMPARE(h.shell.browses.size(), size_t(2));
    } else if (outcome == QLatin1String("refresh")) {
        QCOMPARE(h.listed().size(), 3);
    } else if (outcome == QLatin1String("pack")) {
        QCOMPARE(h.messages.size(), size_t(1));
        QCOMPARE(h.messages.front(), kDone);
        // c.txt was never in the list when the key was pressed and is packed all the same, so a
        // pack has to read the folder afresh when it starts.
        QCOMPARE(readFile(folder.path / "alldata.txt"), std::string("1\r\n2\r\n3\r\n"));
    } else {
        QVERIFY(!h.window->isVisible());
    }
    // Let a stray second click arrive (Qt's own access-key click comes 100 ms
    // late), then check that nothing else ran.
    QTest::qWait(150);
    // These totals also catch a key that acted twice, or that did its own job and another's as
    // well: each outcome may leave only its own traces.
    QCOMPARE(h.shell.browses.size(), size_t(outcome == QLatin1String("browse") ? 2 : 1));
    QCOMPARE(h.messages.size(), size_t(outcome == QLatin1String("pack") ? 1 : 0));
    QCOMPARE(fs::exists(folder.path / "alldata.txt"), outcome == QLatin1String("pack"));
    QCOMPARE(h.window->isVisible(), outcome != QLatin1String("close"));
    if (outcome == QLatin1String("close"))
        QCOMPARE(h.listed().size(), 2);
}

// A folder given at the start (the desktop entry's %f) is chosen as the
// browser would choose it: the field, the list and the permission to pack.
void MainWindowTest::folderGivenAtTheStart()
{
    Folder folder({{"a.txt", "a\r\n"}, {"b.txt", "b\r\n"}});
    Harness h;
    QVERIFY(h.show());
    h.window->chooseFolder(folder.path.string());
    QCOMPARE(h.control<QLineEdit>(QStringLiteral("PackFolder"))->text(),
             QString::fromStdString(folder.path.string() + "/"));
    QVERIFY(h.list()->isVisible());
    QCOMPARE(h.listed(), QStringList({"a.txt", "b.txt"}));
    QVERIFY(h.shell.browses.empty());
    // The field shows its end, the folder's own name, however long the path.
    auto* field = h.control<QLineEdit>(QStringLiteral("PackFolder"));
    QCOMPARE(field->cursorPosition(), field->text().size());
    h.click("SetupGo");
    QCOMPARE(h.messages, std::vector<std::string>{kDone});
    QCOMPARE(readFile(folder.path / "alldata.txt"), std::string("a\r\nb\r\n"));
}

// A key held down after a pack sends auto-repeated presses: no new press, so
// the folder is packed once however long it is held (alldata.txt is one of its
// own inputs). A letter held in the extension field still types.
void MainWindowTest::heldKeyPacksOnce_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    const int none = Qt::NoModifier, alt = Qt::AltModifier;
    QTest::newRow("Enter in Viewpattern") << "Viewpattern" << int(Qt::Key_Return) << none << "\r";
    QTest::newRow("Enter on SetupGo") << "SetupGo" << int(Qt::Key_Return) << none << "\r";
    QTest::newRow("Enter on the list") << "Fileview" << int(Qt::Key_Return) << none << "\r";
    QTest::newRow("Alt+P") << "Viewpattern" << int(Qt::Key_P) << alt << "p";
}

void MainWindowTest::heldKeyPacksOnce()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);

    Folder folder({{"a.txt", "a\r\n"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);
    QWidget* target = h.control(focus);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.messages.size(), size_t(1));
    // Few enough that a window packing on each would still end soon.
    for (int i = 0; i < 12; ++i)
        QTest::simulateEvent(QApplication::focusWidget(), true, key, Qt::KeyboardModifiers(modifiers), text, true);
    QTest::qWait(150);
    QCOMPARE(h.messages.size(), size_t(1));
    QCOMPARE(readFile(folder.path / "alldata.txt"), std::string("a\r\n"));
    // The next press is a new one and packs again, the output among its inputs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.messages.size(), size_t(2));

    auto* field = h.control<QLineEdit>(QStringLiteral("Viewpattern"));
    field->setFocus(Qt::TabFocusReason);
    field->clear();
    QTest::keyClick(field, Qt::Key_A);
    for (int i = 0; i < 2; ++i)
        QTest::simulateEvent(field, true, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QCOMPARE(field->text(), QStringLiteral("aaa"));
}

void MainWindowTest::browseThenPack_data()
{
    // The name is kept as bytes, since two of the rows are not valid UTF-8 and could not pass
    // through a QString unharmed. An empty name means that the temporary folder itself is chosen.
    QTest::addColumn<QByteArray>("subfolder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain name") << QByteArray() << QString();
    QTest::newRow("Japanese name") << QByteArray("メモ") << QStringLiteral("メモ");
    // Names that are not UTF-8 reach the file system byte for byte, and show
    // decoded as Shift_JIS, or escaped where that does not decode either.
    QTest::newRow("Shift_JIS name") << QByteArray("\x95\x5c\x8e\xa6") << QStringLiteral("表示");
    QTest::newRow("Latin-1 byte in the name") << QByteArray("caf\xE9") << QStringLiteral("caf\\xe9");
}

void MainWindowTest::browseThenPack()
{
    QFETCH(QByteArray, subfolder);
    QFETCH(QString, shown);
    const std::string name = subfolder.toStdString();
    // B.TXT shows that the extension is matched without regard to case, and c.dat that other
    // extensions are left out. B.TXT also lacks a final line end, which the packed output has to
    // supply.
    Folder folder({{"a.txt", "1\r\n2\r\n"}, {"B.TXT", "3"}, {"c.dat", "no"}}, name);
    Harness h;
    QVERIFY(h.show());

    h.choose(folder.path);
    // The window adds the closing slash. folderText() returns the raw bytes, while the field
    // compared below shows the decoded name.
    const std::string expectedText = folder.path.string() + "/";
    QCOMPARE(h.window->folderText(), expectedText);
    const QString parent = QString::fromStdString(folder.temp.path());
    QCOMPARE(h.control<QLineEdit>(QStringLiteral("PackFolder"))->text(),
             shown.isEmpty() ? parent + "/" : parent + "/" + shown + "/");
    QVERIFY(h.list()->isVisible());
    // The order ignores case: by byte value B.TXT would come first. The packed output follows the
    // same order.
    QCOMPARE(h.listed(), QStringList({"a.txt", "B.TXT"}));
    QVERIFY(!h.list()->currentIndex().isValid());
    QCOMPARE(h.window->packState().intFolderSet, 1);
    QVERIFY(h.messages.empty());

    bool busyDuringPack = false;
    // Queued before the click, because the click returns only when the pack is over. The timer
    // fires when the pack lets events run, which is the one moment when the wait cursor can be
    // seen.
    QTimer::singleShot(0, h.window.get(), [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyDuringPack = cursor && cursor->shape() == Qt::WaitCursor;
    });
    h.click("SetupGo");
    QCOMPARE(h.messages, std::vector<std::string>{kDone});
    QCOMPARE(readFile(folder.path / "alldata.txt"), std::string("1\r\n2\r\n3\r\n"));
    QVERIFY(busyDuringPack);
    // The cursor is application-wide, so one left behind would also spoil startState and the other
    // tests that check for it.
    QVERIFY(!QGuiApplication::overrideCursor());
    // The last packed entry stays highlighted.
    QCOMPARE(h.list()->currentIndex().row(), 1);
    QCOMPARE(h.list()->selectionModel()->selectedIndexes().size(), 1);
}

// UTF-16 files beside CP932 ones: the pack refuses in its message box, naming the
// first UTF-16 file, and leaves the output byte for byte as it was.
void MainWindowTest::wideTextRefused()
{
    using namespace std::string_literals;
    // 表示 in CP932; 「了解」 CR LF in UTF-16LE with a BOM, and in UTF-16BE without one.
    const std::string old = "old\r\n";
    Folder folder({{"a.txt", "\x95\x5c\x8e\xa6\r\n"},
                   {"alldata.txt", old},
                   {"b.txt", "\xff\xfe\x0c\x30\x86\x4e\xe3\x89\x0d\x30\x0d\x00\x0a\x00"s},
                   {"c.txt", "\x30\x0c\x4e\x86\x89\xe3\x30\x0d\x00\x0d\x00\x0a"s}});
    Harness h;
    // Shown, not waited on to be active: a bare X server has no window manager to activate it.
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.choose(folder.path);
    h.click("SetupGo");
    QCOMPARE(h.messages, std::vector<std::string>{"b.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、"
                                                  "パックしません\nalldata.txt は変更されていません"});
    QCOMPARE(readFile(folder.path / "alldata.txt"), old);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(h.control<QPushButton>(QStringLiteral("SetupGo"))->isEnabled());
}

// A folder and files named in Shift_JIS bytes, chosen in the real folder
// browser as a user would: shown decoded everywhere, packed by their bytes.
void MainWindowTest::shiftJisNamesThroughTheRealBrowser()
{
    Folder home;
    const fs::path desktop = home.path / "Desktop";
    const std::string memo = "\x83\x81\x83\x82"; // メモ
    fs::create_directories(desktop / memo);
    // The second byte of this character is 0x5c, the ASCII backslash, so code that treats names as
    // plain ASCII could take it for an escape or a separator. The content ends in a lone "\r",
    // which the pack has to turn into "\r\n".
    writeFile(desktop / memo / "\x95\x5c.txt", "hyou\r"); // 表.txt
    writeFile(desktop / memo / "a.txt", "a\r\n");
    writeFile(desktop / memo / "caf\xe9.txt", "cafe");
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Restores both variables on every way out, including the early return of a failed QVERIFY.
    // Later tests in the same process would otherwise look in a folder that belonged to this one.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    // Set before the shell and the window exist, so that the browser starts from the temporary
    // home and its Desktop and not from those of the user running the test.
    qputenv("HOME", QByteArray::fromStdString(home.path.string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path / "config").string()));

    kolvane::QtShell shell;
    std::vector<std::string> messages;
    MainWindow window(shell, [&shell] { shell.cancelOpenBrowser(); },
                      [&](const std::string& text) { messages.push_back(text); });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList offered;
    // The click on FolSet does not return until the real browser closes, so the part of the user
    // is queued first and runs inside the browser's own event loop.
    QTimer::singleShot(0, &window, [&] {
        // A failed QVERIFY leaves only this lambda. The guard then closes the browser, without
        // which the click would never return and the whole test run would hang.
        const auto cancel = qScopeGuard([&] { shell.cancelOpenBrowser(); });
        QWidget* browser = nullptr;
        // The browser is a top-level window of its own and not a child of the main window, so it
        // is found by its object name among the visible ones.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("folderBrowser") && widget->isVisible())
                browser = widget;
        QVERIFY(browser);
        auto* tree = browser->findChild<QTreeWidget*>(QStringLiteral("browserTree"));
        QTreeWidgetItem* top = tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            offered << top->child(i)->text(0);
        const int row = offered.indexOf(QStringLiteral("メモ"));
        QVERIFY(row >= 0);
        tree->setCurrentItem(top->child(row));
        QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("browserOk")), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("FolSet")), Qt::LeftButton);
    QVERIFY2(offered.contains(QStringLiteral("メモ")), qPrintable(offered.join(", ")));

    // The window must hand out the Shift_JIS bytes unchanged, because they are what opens the
    // folder. Only the field below shows the name decoded.
    const std::string folder = (desktop / memo).string() + "/";
    QCOMPARE(window.folderText(), folder);
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("PackFolder"))->text(),
             QString::fromStdString(desktop.string()) + QStringLiteral("/メモ/"));
    QStringList listed;
    const QAbstractItemModel* model = window.findChild<QListView*>(QStringLiteral("Fileview"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        listed << model->index(row, 0).data().toString();
    // The byte that does not decode is shown as the four characters \xe9. The decoded name comes
    // after the ASCII ones, and the packed output below keeps this order.
    QCOMPARE(listed, QStringList({"a.txt", "caf\\xe9.txt", "表.txt"}));

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SetupGo")), Qt::LeftButton);
    QCOMPARE(messages, std::vector<std::string>{kDone});
    // All three files end up with "\r\n": one had it already, one had no line end and one had only
    // "\r".
    QCOMPARE(QByteArray::fromStdString(readFile(desktop / memo / "alldata.txt")), QByteArray("a\r\ncafe\r\nhyou\r\n"));
    window.close();
}

void MainWindowTest::extensionEditWaitsForRefresh()
{
    Folder folder({{"a.txt", "a"}, {"b.dat", "b"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);
    QCOMPARE(h.listed(), QStringList({"a.txt"}));

    auto* extension = h.control<QLineEdit>(QStringLiteral("Viewpattern"));
    // Selecting everything first makes the typed text replace "txt"; otherwise it would be added
    // to it.
    extension->selectAll();
    QTest::keyClicks(extension, QStringLiteral("dat"));
    // The window reports the new extension at once, but the list changes only on a refresh. The
    // same old entry is therefore expected here and the new one after re_select.
    QCOMPARE(h.window->extensionText(), std::string("dat"));
    QCOMPARE(h.listed(), QStringList({"a.txt"}));

    h.click("re_select");
    QCOMPARE(h.listed(), QStringList({"b.dat"}));
    QVERIFY(h.messages.empty());
}

// Commands that arrive in the pause a pack makes after each file.
void MainWindowTest::commandsDuringPackPauseIgnored()
{
    Folder folder({{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);
    QCOMPARE(h.shell.browses.size(), size_t(1));

    int pauses = 0;
    // Fires once, in the first pause of the pack started below, and tries every command while that
    // pack is still running.
    QTimer::singleShot(0, h.window.get(), [&] {
        ++pauses;
        writeFile(folder.path / "d.txt", "4");
        h.click("SetupGo");
        h.click("FolSet");
        h.click("re_select");
        QWidget* extension = h.control(QStringLiteral("Viewpattern"));
        QTest::keyClick(extension, Qt::Key_Return);
        QTest::keyClick(extension, Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(extension, Qt::Key_R, Qt::AltModifier);
    });
    h.click("SetupGo");

    // Proves that the commands above really were sent during the pack. If the timer had not fired,
    // the remaining checks would pass without testing anything.
    QCOMPARE(pauses, 1);
    QCOMPARE(h.messages, std::vector<std::string>{kDone});
    // d.txt was written during the pack and is missing from the output, so the set of files is
    // fixed when the pack starts. A second pack let through would have added it.
    QCOMPARE(readFile(folder.path / "alldata.txt"), std::string("1\r\n2\r\n3\r\n"));
    QCOMPARE(h.shell.browses.size(), size_t(1));
    // A refresh in the pause would have listed d.txt.
    QCOMPARE(h.listed(), QStringList({"a.txt", "b.txt", "c.txt"}));
    QVERIFY(h.window->isVisible());
    // Commands that are ignored must not be taken for a request to stop either.
    QVERIFY(!h.window->cancelRequested());
}

void MainWindowTest::commandsWhileBrowserOpenIgnored()
{
    Folder first({{"a.txt", "1"}});
    Folder second({{"b.txt", "2"}, {"c.txt", "3"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(first.path);

    int nested = 0;
    // Called by the fake shell while its browser counts as open, so these commands arrive inside
    // the browse started by the choose() below.
    h.shell.whileOpen = [&] {
        ++nested;
        h.shell.whileOpen = nullptr;
        h.click("SetupGo");
        h.click("re_select");
        h.click("FolSet");
        QTest::keyClick(h.control(QStringLiteral("Viewpattern")), Qt::Key_Return);
    };
    h.choose(second.path);

    QCOMPARE(nested, 1);
    // One browse for each choose(). A third would mean that the inner click on FolSet had got
    // through.
    QCOMPARE(h.shell.browses.size(), size_t(2));
    QVERIFY(h.messages.empty());
    QVERIFY(!fs::exists(first.path / "alldata.txt"));
    QVERIFY(!fs::exists(second.path / "alldata.txt"));
    // The browse that was open has to finish as usual: its folder is applied although other
    // commands arrived in between.
    QCOMPARE(h.window->folderText(), second.path.string() + "/");
    QCOMPARE(h.listed(), QStringList({"b.txt", "c.txt"}));
}

// The pack started by a click, or by its access key, which runs it from inside
// the key's own handling: a second access key then still closes the window.
void MainWindowTest::closeMidPackRestoresOutput_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("byAccessKey");
    // Four ways to close, each with two ways to start the pack, make eight rows.
    for (const char* how : {"close", "SetupC", "Esc", "AltX"}) {
        for (const bool byAccessKey : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1, pack by %2").arg(how, byAccessKey ? "Alt+P" : "click")))
                << QString(how) << byAccessKey;
    }
}

void MainWindowTest::closeMidPackRestoresOutput()
{
    QFETCH(QString, how);
    QFETCH(bool, byAccessKey);
    // An output from an earlier pack, 5 bytes long. After a stopped pack it has to be back byte
    // for byte, not merely removed.
    const std::string before = "old\r\n";
    Folder folder({{"a.txt", "1\r\n"}, {"alldata.txt", before}, {"b.txt", "2\r\n"}, {"c.txt", "3\r\n"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);

    // Close at the first pause after the pack has appended to the output, so that
    // there is something to put back.
    QTimer closer;
    bool grownWhenClosed = false;
    // An interval of 0 lets the timer fire whenever the pack runs events, so the output is looked
    // at again in each pause until it has grown.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, h.window.get(), [&] {
        // While the output is missing or no longer than the old 5 bytes, nothing would need
        // putting back, so closing now would prove little.
        if (readFile(folder.path / "alldata.txt").size() <= before.size())
            return;
        // Stopped before closing, so that a later pause does not ask the window to close a second
        // time.
        closer.stop();
        grownWhenClosed = true;
        h.closeBy(how);
        // The window stays until the pack has stopped.
        QVERIFY(h.window->isVisible());
        // While a pack runs, closing only leaves a request. The pack itself sees it, puts the
        // output back and then lets the window go, as the checks after the click confirm.
        QVERIFY(h.window->cancelRequested());
    });
    closer.start();
    if (byAccessKey)
        QTest::keyClick(h.control(QStringLiteral("Viewpattern")), Qt::Key_P, Qt::AltModifier);
    else
        h.click("SetupGo");

    // Without this the test could pass although the pack had run to its end untouched. The empty
    // message list that follows shows that a stopped pack does not announce itself as done.
    QVERIFY(grownWhenClosed);
    QVERIFY(h.messages.empty());
    QCOMPARE(readFile(folder.path / "alldata.txt"), before);
    QVERIFY(!h.window->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The pause after every file runs the window's events through the dispatcher the
// program's start-up picks (this test starts as the program does): Qt's own,
// several times cheaper a turn than GLib's.
void MainWindowTest::eventLoopWithoutGlib()
{
    // The dispatcher is created together with the application object, so the choice must be made
    // before that, which is why main calls beforeApplication() first. Qt's GLib dispatchers carry
    // Glib in their class names.
    const QByteArray dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
    QVERIFY2(!dispatcher.contains("Glib"), dispatcher.constData());
}

void MainWindowTest::closeWithBrowserOpen_data()
{
    closeRows();
}

// The fake browser stays open (a local event loop) until the window cancels
// it, and then still answers with a folder: none of it may be applied.
void MainWindowTest::closeWithBrowserOpen()
{
    QFETCH(QString, how);
    Folder folder({{"a.txt", "1"}});
    Harness h;
    QVERIFY(h.show());

    QEventLoop browser;
    // The chain under test: closing the window calls the cancel hook, the hook quits this loop,
    // and only then does the fake browser return its answer.
    h.onCancelBrowser = [&] { browser.quit(); };
    h.shell.answers.push_back(FakeShell::confirmItem(folder.path.string(), folder.path.filename().string()));
    h.shell.whileOpen = [&] {
        // Closing has to happen while the loop below is running, so it is queued to be the loop's
        // first work.
        QTimer::singleShot(0, h.window.get(), [&] { h.closeBy(how); });
        // If the window never cancels the browser, the loop ends after five seconds with code 1
        // and the comparison fails, where it would otherwise wait for ever.
        QTimer::singleShot(5000, &browser, [&] { browser.exit(1); });
        QCOMPARE(browser.exec(), 0);
        // The window may not vanish under the open browser. It closes only once the browse has
        // returned to it.
        QVERIFY(h.window->isVisible());
    };
    h.click("FolSet");

    QVERIFY(h.browserCancelled);
    QVERIFY(!h.window->isVisible());
    // The browser did answer with a folder, so an empty text, a state of 0 and a hidden list show
    // that the answer was dropped.
    QCOMPARE(h.window->folderText(), std::string());
    QCOMPARE(h.window->packState().intFolderSet, 0);
    QVERIFY(!h.list()->isVisible());
    QVERIFY(h.messages.empty());
}

// After a stop nobody may be there to press OK: the window closes, and what it
// would still say goes to standard error, never to a box that holds it open.
void MainWindowTest::stopLeavesNoBoxToWaitFor()
{
    Folder folder({{"a.txt", "1"}});
    Harness h;
    QVERIFY(h.show());
    h.choose(folder.path);
    // Unlike closeBy(), this closes the window with no user action. It also changes where later
    // messages go, as the next call shows.
    h.window->stop();
    QVERIFY(!h.window->isVisible());
    // After a stop the message must not reach the hook, which stands where the box would be, so
    // the recorded list stays empty.
    h.window->showMessage(kDone);
    QVERIFY(h.messages.empty());
}

int main(int argc, char* argv[])
{
    kolvane::Startup::beforeApplication();
    QApplication app(argc, argv);
    kolvane::Startup::afterApplication();
    // Windows close and open again across test functions.
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

// A timer asks the window's event loop to run every few milliseconds while it packs
// a file of 1 GiB: no two of its turns are more than 200 ms apart, while the file
// is read and written and while the output is made durable.
void MainWindowTest::answersThroughoutALargePack()
{
    constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30;
    // In memory, so that what is measured is the window's pace, not a shared
    // disk's: a flush that the disk holds up holds any program up.
    const fs::path memory = "/dev/shm";
    std::error_code error;
    const fs::space_info room = fs::space(memory, error);
    if (error || room.available < 2 * kSize)
        QSKIP("needs 2 GiB free in /dev/shm");
    kolvane::TempFolder temp(memory);
    struct {
        fs::path path;
    } folder{temp.root()};
    // Sparse: NUL bytes that take no room.
    writeFile(folder.path / "big.txt", "");
    fs::resize_file(folder.path / "big.txt", kSize);
    Harness h;
    // Shown, not necessarily active: an X server without a window manager
    // activates no window.
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.choose(folder.path);

    QElapsedTimer clock;
    qint64 last = -1;
    qint64 slowest = 0;
    qint64 slowestAt = 0;
    int turns = 0;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, h.window.get(), [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0 && now - last > slowest) {
            slowest = now - last;
            slowestAt = now;
        }
        last = now;
        ++turns;
    });
    clock.start();
    sampler.start();
    h.click("SetupGo");
    sampler.stop();

    QCOMPARE(h.messages, std::vector<std::string>{"パック完了"});
    QCOMPARE(fs::file_size(folder.path / "alldata.txt"), kSize + 2);
    QVERIFY2(turns >= 3, qPrintable(QStringLiteral("%1 turns: the pack took too short a time to show anything").arg(turns)));
    QVERIFY2(slowest <= 200, qPrintable(QStringLiteral("%1 ms between two turns, ending %3 ms into the pack of %4 ms, over %2")
                                           .arg(slowest).arg(turns).arg(slowestAt).arg(clock.elapsed())));
}

#include "MainWindowTest.moc"
