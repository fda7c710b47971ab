#include "platform/qt/FileNameText.h"
#include "platform/qt/FontSubstitutes.h"
#include "platform/qt/HighDpi.h"
#include "platform/qt/MessageBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace kolvane {

// The Windows face the program's texts ask for.
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void scalingStaysOffDespiteScaleVariables();
    void gothicFamilyResolvesToItsStandIn();
    void messageBoxShowsOneOkButtonWithoutIcons();
    void messageBoxCloses_data();
    void messageBoxCloses();
    void messageBoxWideEnoughForItsTitle_data();
    void messageBoxWideEnoughForItsTitle();
    void fileNamesShownAsText_data();
    void fileNamesShownAsText();
};

void ToolkitTest::scalingStaysOffDespiteScaleVariables()
{
    // main() set scale variables before the application existed.
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
    QWidget widget;
    widget.resize(562, 209);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.devicePixelRatio(), 1.0);
    QCOMPARE(widget.windowHandle()->size(), QSize(562, 209));
}

void ToolkitTest::gothicFamilyResolvesToItsStandIn()
{
    QFont font(kGothic, 9);
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("IPAGothic"));
    QCOMPARE(info.pointSize(), 9);
    // The stand-in keeps the fixed pitch of the face it replaces.
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

namespace {

// Runs check on the modal box once it is up, then closes it with close.
void whileBoxIsOpen(std::function<void(QMessageBox*)> check, std::function<void(QMessageBox*)> close,
                    bool* seen)
{
    QTimer::singleShot(0, [=] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        *seen = true;
        check(box);
        close(box);
    });
}

QFont messageFont()
{
    QFont font(kGothic, 9);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

void ToolkitTest::messageBoxShowsOneOkButtonWithoutIcons()
{
    QWidget owner;
    owner.show();
    bool seen = false;
    whileBoxIsOpen(
        [](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("こるばーね"));
            QCOMPARE(box->text(), QStringLiteral("パック完了"));
            QVERIFY(box->isModal());
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QVERIFY(box->iconPixmap().isNull());
            QCOMPARE(box->objectName(), QStringLiteral("messageBox"));
            QCOMPARE(box->buttons().size(), 1);
            QAbstractButton* ok = box->buttons().first();
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->icon().isNull());
            QCOMPARE(ok->objectName(), QStringLiteral("messageBoxOk"));
            // The text is drawn in the given font, not the application's.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("IPAGothic"));
            QCOMPARE(label->font().pointSize(), 9);
            QCOMPARE(QFontInfo(ok->font()).family(), QStringLiteral("IPAGothic"));
        },
        [](QMessageBox* box) { box->buttons().first()->click(); }, &seen);
    MessageBox::show(&owner, QStringLiteral("こるばーね"), QStringLiteral("パック完了"), messageFont());
    QVERIFY(seen);
}

void ToolkitTest::messageBoxCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void ToolkitTest::messageBoxCloses()
{
    QFETCH(int, key);
    bool seen = false;
    whileBoxIsOpen([](QMessageBox*) {},
                   [key](QMessageBox* box) {
                       // The focus starts on the one button, so Space presses it too.
                       QTRY_COMPARE(QApplication::focusWidget(), box->buttons().first());
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                   },
                   &seen);
    // Returns only once the box is closed; a key that misses leaves the test hanging
    // until QtTest's watchdog ends it.
    MessageBox::show(nullptr, QStringLiteral("こるばーね"), QStringLiteral("拡張子を入力して下さい"),
                     messageFont());
    QVERIFY(seen);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void ToolkitTest::messageBoxWideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("the program's title, a short message") << QStringLiteral("こるばーね") << QStringLiteral("パック完了");
    QTest::newRow("a long title") << QStringLiteral("こるばーね こるばーね こるばーね こるばーね") << QStringLiteral("OK");
}

// Run at 96 and 120 DPI (QT_FONT_DPI): the box is as wide as its title in the
// desktop's font, plus a title bar's icon and three buttons a little higher
// than a line.
void ToolkitTest::messageBoxWideEnoughForItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    int width = 0, dpi = 0, buttons = 0;
    bool seen = false;
    whileBoxIsOpen(
        [&](QMessageBox* box) {
            width = box->width();
            dpi = box->logicalDpiX();
            buttons = int(box->buttons().size());
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
        },
        [](QMessageBox* box) { box->buttons().first()->click(); }, &seen);
    MessageBox::show(nullptr, title, text, messageFont());
    QVERIFY(seen);
    const QByteArray wanted = qgetenv("QT_FONT_DPI");
    if (!wanted.isEmpty())
        QCOMPARE(dpi, wanted.toInt());
    QCOMPARE(buttons, 1);
    const QFontMetrics metrics(QApplication::font());
    const int needed = metrics.horizontalAdvance(title) + 4 * (metrics.height() + 4);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px wide, %2 needed at %3 DPI").arg(width).arg(needed).arg(dpi)));
    // Measured under openbox at 96 DPI: a box of 152 px still cut the program's title.
    if (dpi == 96 && title == QStringLiteral("こるばーね"))
        QVERIFY2(width >= 170, qPrintable(QStringLiteral("%1 px wide").arg(width)));
    // And no wider than that needs, give or take the room of the buttons.
    QVERIFY2(width <= needed + 6 * metrics.height() || title.size() < 6,
             qPrintable(QStringLiteral("%1 px wide").arg(width)));
}

void ToolkitTest::fileNamesShownAsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("a.txt") << QStringLiteral("a.txt");
    QTest::newRow("UTF-8 Japanese") << QByteArray("メモ.txt") << QStringLiteral("メモ.txt");
    QTest::newRow("empty") << QByteArray() << QString();
    // Shift_JIS bytes, with a second byte that is the ASCII backslash, and
    // half-width katakana.
    QTest::newRow("Shift_JIS") << QByteArray("\x95\x5c\x8e\xa6.txt") << QStringLiteral("表示.txt");
    QTest::newRow("Shift_JIS half-width kana") << QByteArray("\xb6\xc5") << QStringLiteral("ｶﾅ");
    // Characters that only Windows' CP932 has: circled digit, wave dash as Windows maps it.
    QTest::newRow("CP932 extensions") << QByteArray("\x87\x40\x81\x60") << QStringLiteral("①～");
    // Bytes that are neither: each stray byte written out, valid UTF-8 kept.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9") << QStringLiteral("caf\\xe9");
    QTest::newRow("lead byte without its second")
        << QByteArray("\x95\x5c\x95") << QStringLiteral("\\x95\\\\x95");
    QTest::newRow("UTF-8 beside a stray byte") << QByteArray("メ\xff") << QStringLiteral("メ\\xff");
    QTest::newRow("unmapped CP932 code") << QByteArray("\x85\x40") << QStringLiteral("\\x85@");
    QTest::newRow("UTF-8 surrogate is not UTF-8") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
    // Each part of a path on its own: a UTF-8 folder above a Shift_JIS one.
    QTest::newRow("path of mixed parts")
        << QByteArray("/home/メモ/\x95\x5c/caf\xe9/") << QStringLiteral("/home/メモ/表/caf\\xe9/");
    // Control characters never reach the screen as they are.
    QTest::newRow("controls") << QByteArray("a\nb\tc\x7f\x1b") << QStringLiteral("a\u240Ab\u2409c\u2421\u241B");
    QTest::newRow("C1 control") << QByteArray("nel\xc2\x85.txt") << QStringLiteral("nel\\xc2\\x85.txt");
    QTest::newRow("backslash as it is") << QByteArray("a\\b") << QStringLiteral("a\\b");
    QTest::newRow("control in an escaped name")
        << QByteArray("\r\xe9") << QStringLiteral("\u240D\\xe9");
}

void ToolkitTest::fileNamesShownAsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(FileNameText::display(std::string_view(bytes.constData(), std::size_t(bytes.size()))), shown);
}

} // namespace kolvane

int main(int argc, char** argv)
{
    // A user's scale settings must not reach the window.
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_SCREEN_SCALE_FACTORS", "2");
    kolvane::HighDpi::disableScaling();
    QApplication app(argc, argv);
    kolvane::FontSubstitutes::install(kolvane::kGothic);
    kolvane::ToolkitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ToolkitTest.moc"
