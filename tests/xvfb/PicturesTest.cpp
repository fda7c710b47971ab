/*
 * Checks the window icon and the folder picture pixel by pixel. Both go through one data-driven
 * test of size, transparency and colours; the folder's drawn area is then measured for its size
 * and position, and the icon is asked which sizes it offers.
 */
#include "app/pictures/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QtTest>

namespace kolvane {

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void drawnInThePaletteWithTransparency_data();
    void drawnInThePaletteWithTransparency();
    void folderStandsWholeInTheMiddleOfTheButton();
    void iconOffersItsOneSize();
};

namespace {

// qRgb() gives each entry an alpha of 255, so a pixel must carry full alpha to be found here.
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

// Grows an empty rectangle by one pixel at a time; a picture with nothing visible gives back the
// empty rectangle.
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
    // The column names and types must match the QFETCH lines of the test, which look them up by
    // name.
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QList<QRgb>>("required");
    // The icon is drawn in greys only; the folder needs its yellows and shadow.
    QTest::newRow("window icon") << Pictures::windowIcon().pixmap(32, 32)
                                 << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(192, 192, 192),
                                                qRgb(128, 128, 128)};
    QTest::newRow("folder") << Pictures::folderPicture()
                            << QList<QRgb>{qRgb(255, 255, 0), qRgb(255, 255, 255), qRgb(128, 128, 0),
                                           qRgb(0, 0, 0)};
}

void PicturesTest::drawnInThePaletteWithTransparency()
{
    QFETCH(QPixmap, picture);
    QFETCH(QList<QRgb>, required);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(32, 32));
    QVERIFY(picture.hasAlpha());

    const QImage image = asImage(picture);
    QSet<QRgb> used;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A one-bit mask: each pixel is fully transparent or fully opaque.
            QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            // The colour stored under a transparent pixel is never seen, so it is counted but kept
            // out of the palette check.
            if (qAlpha(pixel) == 0) {
                ++transparent;
                continue;
            }
            QVERIFY2(standardPalette().contains(pixel | 0xff000000),
                     qPrintable(QString("pixel %1,%2 is #%3").arg(x).arg(y).arg(pixel & 0xffffff, 6, 16, QChar('0'))));
            used.insert(pixel | 0xff000000);
        }
    }
    // Compares whole sets, so a required colour that is missing fails, and so does a palette
    // colour that is not in the row's list.
    QCOMPARE(used, QSet<QRgb>(required.begin(), required.end()));
    // Integer division makes the limit 341, so at least 342 of the 1024 pixels must be
    // transparent.
    QVERIFY2(transparent > 32 * 32 / 3, "most of the picture is transparent");
}

void PicturesTest::folderStandsWholeInTheMiddleOfTheButton()
{
    const QRect bounds = opaqueBounds(asImage(Pictures::folderPicture()));
    // A width of 19 leaves 13 free columns and a height of 17 leaves 15 free rows. Neither splits
    // evenly, which is why the margins below may differ by one.
    QCOMPARE(bounds.size(), QSize(19, 17));
    // Centred to within a pixel, so that a 26 x 26 face centred on the image shows it whole.
    QVERIFY(qAbs(bounds.left() - (32 - bounds.right() - 1)) <= 1);
    QVERIFY(qAbs(bounds.top() - (32 - bounds.bottom() - 1)) <= 1);
    // A 26-pixel face in 32 pixels leaves 3 on each side, so it covers columns and rows 3 to 28.
    QVERIFY(QRect(3, 3, 26, 26).contains(bounds));
}

void PicturesTest::iconOffersItsOneSize()
{
    const QIcon icon = Pictures::windowIcon();
    QVERIFY(!icon.isNull());
    // The whole list is compared, so an additional size would fail too.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
}

} // namespace kolvane

// Creates the Qt application object before the tests run, which QPixmap needs.
QTEST_MAIN(kolvane::PicturesTest)
#include "PicturesTest.moc"
