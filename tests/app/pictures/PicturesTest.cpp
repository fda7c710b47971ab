#include "app/pictures/qt/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace kolvane {

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void drawnInThePaletteWithTransparency_data();
    void drawnInThePaletteWithTransparency();
    void folderStandsWholeInTheMiddleOfTheButton();
    void bothPicturesOfferBothSizes();
    void smallFolderStandsInTheMiddle();
    void installedIconAtEverySize();
};

namespace {

const QSet<QRgb>& standardPalette()
{
    static const QSet<QRgb> colours{
        qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return colours;
}

QImage asImage(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QRect opaqueBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

void PicturesTest::drawnInThePaletteWithTransparency_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<QRgb>>("required");
    // The icon is drawn in greys only; the folder needs its yellows and shadow.
    // The small drawings keep the colours of the large ones.
    const QList<QRgb> greys{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(192, 192, 192), qRgb(128, 128, 128)};
    const QList<QRgb> yellows{qRgb(255, 255, 0), qRgb(255, 255, 255), qRgb(128, 128, 0), qRgb(0, 0, 0)};
    QTest::newRow("window icon") << Pictures::windowIcon().pixmap(32, 32) << 32 << greys;
    QTest::newRow("window icon, small") << Pictures::windowIcon().pixmap(16, 16) << 16 << greys;
    QTest::newRow("folder") << Pictures::folderPicture() << 32 << yellows;
    QTest::newRow("folder icon") << Pictures::folderIcon().pixmap(32, 32) << 32 << yellows;
    QTest::newRow("folder, small") << Pictures::folderIcon().pixmap(16, 16) << 16 << yellows;
}

void PicturesTest::drawnInThePaletteWithTransparency()
{
    QFETCH(QPixmap, picture);
    QFETCH(int, size);
    QFETCH(QList<QRgb>, required);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(size, size));
    QVERIFY(picture.hasAlpha());

    const QImage image = asImage(picture);
    QSet<QRgb> used;
    int transparent = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A one-bit mask: each pixel is fully transparent or fully opaque.
            QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            if (qAlpha(pixel) == 0) {
                ++transparent;
                continue;
            }
            QVERIFY2(standardPalette().contains(pixel | 0xff000000),
                     qPrintable(QString("pixel %1,%2 is #%3").arg(x).arg(y).arg(pixel & 0xffffff, 6, 16, QChar('0'))));
            used.insert(pixel | 0xff000000);
        }
    }
    QCOMPARE(used, QSet<QRgb>(required.begin(), required.end()));
    QVERIFY2(transparent > size * size / 3, "most of the picture is transparent");
}

void PicturesTest::folderStandsWholeInTheMiddleOfTheButton()
{
    const QRect bounds = opaqueBounds(asImage(Pictures::folderPicture()));
    QCOMPARE(bounds.size(), QSize(19, 17));
    // Centred to within a pixel, so that a 26 x 26 face centred on the image shows it whole.
    QVERIFY(qAbs(bounds.left() - (32 - bounds.right() - 1)) <= 1);
    QVERIFY(qAbs(bounds.top() - (32 - bounds.bottom() - 1)) <= 1);
    QVERIFY(QRect(3, 3, 26, 26).contains(bounds));
}

// Each size is a drawing of its own, not the large one scaled down.
void PicturesTest::bothPicturesOfferBothSizes()
{
    for (const QIcon& icon : {Pictures::windowIcon(), Pictures::folderIcon()}) {
        QList<QSize> sizes = icon.availableSizes();
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        const QImage scaled = asImage(icon.pixmap(32, 32)).scaled(16, 16);
        QVERIFY(asImage(icon.pixmap(16, 16)) != scaled);
    }
}

void PicturesTest::smallFolderStandsInTheMiddle()
{
    const QRect bounds = opaqueBounds(asImage(Pictures::folderIcon().pixmap(16, 16)));
    QCOMPARE(bounds.size(), QSize(10, 10));
    QVERIFY(qAbs(bounds.left() - (16 - bounds.right() - 1)) <= 1);
    QVERIFY(qAbs(bounds.top() - (16 - bounds.bottom() - 1)) <= 1);
}

// The desktop's icon at every hicolor size: 16 and 32 are the compiled-in
// drawings exactly; the others are drawn at their size, so their lines stay
// thin and their shadows soft where the 32 drawing scaled up would be blocky.
void PicturesTest::installedIconAtEverySize()
{
    const QImage drawing32 = asImage(Pictures::windowIcon().pixmap(32, 32));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(KOLVANE_ICON_DIR "/%1x%1/kolvane.png").arg(size);
        QImage icon;
        QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
        icon = icon.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        if (size == 16 || size == 32) {
            QCOMPARE(icon, asImage(Pictures::windowIcon().pixmap(size, size)));
            continue;
        }
        bool soft = false;
        for (int y = 0; y < size && !soft; ++y)
            for (int x = 0; x < size && !soft; ++x)
                soft = qAlpha(icon.pixel(x, y)) > 0 && qAlpha(icon.pixel(x, y)) < 255;
        QVERIFY2(soft, qPrintable(QString("%1: no soft edge").arg(size)));
        QVERIFY(icon != drawing32.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        QVERIFY(icon != drawing32.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The block's left line, on the row through its middle cell: one
        // pixel wide at the small sizes, and thinner than the 32 drawing's
        // pixel scaled up at the large ones.
        const int row = size / 2;
        int x = 0;
        while (x < size && (qGray(icon.pixel(x, row)) > 32 || qAlpha(icon.pixel(x, row)) != 255))
            ++x;
        int width = 0;
        while (x + width < size && qGray(icon.pixel(x + width, row)) <= 32 && qAlpha(icon.pixel(x + width, row)) == 255)
            ++width;
        QVERIFY2(width >= 1 && (size < 64 ? width == 1 : width < size / 32),
                 qPrintable(QString("%1: the line is %2 pixels wide").arg(size).arg(width)));
    }
}

} // namespace kolvane

QTEST_MAIN(kolvane::PicturesTest)
#include "PicturesTest.moc"
