/*
 * Drives a BannerImage without the main window, calling tick() and click() directly instead of
 * waiting for a timer. One tag ties the tests together: a tick takes it to 1 or back to 0 and
 * changes picture and band colour with it, and a click chooses the site by the tag. Pictures come
 * from the resources, or from a temporary folder when a test needs to replace, remove or spoil
 * them. init() and cleanup() renew the banner and the record of opened addresses for each row, so
 * every row starts at tag 0.
 */
#include "OpenedUrls.h"
#include "core/AppError.h"
#include "app/banner/BannerImage.h"
#include "core/BuildSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The banner strip alone: its ticks, its clicks and the placement of its picture.
class BannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithTheFirstPicture();
    void ticksAlternateAndClickOpensTheSiteOfThePicture_data();
    void ticksAlternateAndClickOpensTheSiteOfThePicture();
    void anyTagButOneLeadsToTheSecondPicture();
    void picturesHaveTheBandsColour_data();
    void picturesHaveTheBandsColour();
    void eachTickDecodesThePictureAnew();
    void pictureThatCannotBeLoadedLeavesTheBannerAsItWas_data();
    void pictureThatCannotBeLoadedLeavesTheBannerAsItWas();
    void clickAnywhereOnTheStrip_data();
    void clickAnywhereOnTheStrip();
    void pictureIsCentredAndShrunkInProportion_data();
    void pictureIsCentredAndShrunkInProportion();
    void bandBesideThePictureHasTheStyleColour();

private:
    static QImage resourcePicture(const QString &name);
    static QColor colourOf(quint32 value);
    void showWithWidth(int width);

    std::unique_ptr<BannerImage> banner;
    std::unique_ptr<OpenedUrls> opened;
};

void BannerTest::init()
{
    banner = std::make_unique<BannerImage>();
    opened = std::make_unique<OpenedUrls>();
}

void BannerTest::cleanup()
{
    opened.reset();
    banner.reset();
}

// Loads the reference picture straight from the resources, past the banner. An unknown name gives
// a null image, not an error.
QImage BannerTest::resourcePicture(const QString &name)
{
    return QImage(QStringLiteral(":/images/%1.png").arg(name));
}

// Unpacks a colour whose lowest byte is red, the reverse of QRgb, where that byte is blue. 3947323
// is 0x3C3B3B, which gives red 59, green 59 and blue 60; 1052752 is 0x101050, which gives (80, 16,
// 16).
QColor BannerTest::colourOf(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Fixes the height at 64, which the expected rectangles and click points count on, and waits until
// the window is really on screen.
void BannerTest::showWithWidth(int width)
{
    banner->resize(width, 64);
    banner->show();
    QVERIFY(QTest::qWaitForWindowExposed(banner.get()));
}

void BannerTest::startsWithTheFirstPicture()
{
    QCOMPARE(banner->tag(), 0);
    QCOMPARE(banner->styleColor(), quint32(3947323));
    QCOMPARE(colourOf(banner->styleColor()), QColor(59, 59, 60));
    // The layout's own copy of the first picture, pixel for pixel.
    QCOMPARE(banner->picture().convertToFormat(QImage::Format_RGB32),
             resourcePicture(QStringLiteral("Banner1")).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(banner->cursor().shape(), Qt::PointingHandCursor);
    // focusPolicy() is a set of bits, so a policy that takes focus by click as well as by Tab also
    // passes.
    QVERIFY(banner->focusPolicy() & Qt::TabFocus);
}

void BannerTest::ticksAlternateAndClickOpensTheSiteOfThePicture_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("tag");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QUrl>("site");
    const QUrl maker = BuildSettings::makerSite();
    const QUrl second = BuildSettings::secondSite();
    // The starting colour 3947323 is not the 3881788 that comes with the first picture after a
    // tick. The two differ by one step in red and in blue, so this row cannot share its value with
    // the later Banner1 rows.
    QTest::newRow("before the first tick") << 0 << 0 << quint32(3947323) << "Banner1" << second;
    QTest::newRow("first tick: second picture") << 1 << 1 << quint32(1052752) << "Banner2" << maker;
    QTest::newRow("second tick: first picture") << 2 << 0 << quint32(3881788) << "Banner1" << second;
    QTest::newRow("third tick: second picture") << 3 << 1 << quint32(1052752) << "Banner2" << maker;
    QTest::newRow("fourth tick: first picture") << 4 << 0 << quint32(3881788) << "Banner1" << second;
}

void BannerTest::ticksAlternateAndClickOpensTheSiteOfThePicture()
{
    QFETCH(int, ticks);
    QFETCH(int, tag);
    QFETCH(quint32, colour);
    QFETCH(QString, picture);
    QFETCH(QUrl, site);

    for (int i = 0; i < ticks; ++i)
        banner->tick();
    QCOMPARE(banner->tag(), tag);
    QCOMPARE(banner->styleColor(), colour);
    QCOMPARE(banner->picture().convertToFormat(QImage::Format_RGB32),
             resourcePicture(picture).convertToFormat(QImage::Format_RGB32));

    // Only one click is made, after all the ticks, so the list must hold exactly one address:
    // ticking itself opens nothing.
    banner->click();
    QCOMPARE(opened->urls(), QList<QUrl>{site});
}

void BannerTest::anyTagButOneLeadsToTheSecondPicture()
{
    // Only tag 1 leads back to the first picture. From 7 a tick goes to 1, just as it does from 0.
    banner->setTag(7);
    banner->tick();
    QCOMPARE(banner->tag(), 1);
    QCOMPARE(banner->styleColor(), quint32(1052752));
    // The second picture is still loaded here, but the click goes by the tag: 7 is not 1, so the
    // second site opens, as it does for tag 0.
    banner->setTag(7);
    banner->click();
    QCOMPARE(opened->urls(), QList<QUrl>{BuildSettings::secondSite()});
}

void BannerTest::picturesHaveTheBandsColour_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("first") << "Banner1" << quint32(3881788);
    QTest::newRow("second") << "Banner2" << quint32(1052752);
    QTest::newRow("layout copy of the first") << "formMain/imgBanner" << quint32(3881788);
}

void BannerTest::picturesHaveTheBandsColour()
{
    // The band beside the picture and the picture's own background make one even colour.
    QFETCH(QString, picture);
    QFETCH(quint32, colour);
    const QImage image = resourcePicture(picture);
    QCOMPARE(image.size(), QSize(550, 60));
    // With an alpha channel the band could show through, and the corner pixels would no longer
    // settle the colour seen.
    QVERIFY(!image.hasAlphaChannel());
    const QRgb expected = colourOf(colour).rgb();
    // The last pixel of a 550 by 60 picture is (549, 59), so these are its four corners, the
    // places that meet the band.
    for (const QPoint corner : {QPoint(0, 0), QPoint(549, 0), QPoint(0, 59), QPoint(549, 59)})
        QCOMPARE(image.pixel(corner), expected);
}

void BannerTest::eachTickDecodesThePictureAnew()
{
    // Names are matched without regard to case, as resource names are.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("BANNER2.PNG"));
    QImage red(10, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path, "PNG"));
    banner->setPictureFolder(folder.path());

    banner->tick();
    QCOMPARE(banner->picture().pixel(0, 0), QColor(Qt::red).rgb());

    QImage blue(red);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path, "PNG"));
    // The way back to the second picture leads through the first, so the folder needs a Banner1 as
    // well. The tag goes 1, 0, 1, and only the last tick reads the repainted file.
    QFile::copy(QStringLiteral(":/images/Banner1.png"), folder.filePath(QStringLiteral("banner1.png")));
    banner->tick();
    banner->tick();
    QCOMPARE(banner->picture().pixel(0, 0), QColor(Qt::blue).rgb());
}

void BannerTest::pictureThatCannotBeLoadedLeavesTheBannerAsItWas_data()
{
    QTest::addColumn<QByteArray>("content");
    // Empty content stands for no file at all: the test then leaves the folder empty.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("not a PNG picture");
}

void BannerTest::pictureThatCannotBeLoadedLeavesTheBannerAsItWas()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!content.isEmpty()) {
        // The file object ends with this block, which closes the file and writes out its buffer
        // before tick() reads it.
        QFile file(folder.filePath(QStringLiteral("Banner2.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    banner->setPictureFolder(folder.path());
    const QImage before = banner->picture();

    // The picture has to load before anything changes: if the tag or the colour were set first,
    // the exception would leave them at odds with the old picture.
    QVERIFY_THROWS_EXCEPTION(AppError, banner->tick());
    QCOMPARE(banner->tag(), 0);
    QCOMPARE(banner->styleColor(), quint32(3947323));
    QCOMPARE(banner->picture(), before);
}

void BannerTest::clickAnywhereOnTheStrip_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");
    // At width 800 the picture starts at (800 - 550) / 2 = 125 and ends at 674, so 400 lies on it
    // while 5 and 790 lie on the band.
    QTest::newRow("on the picture") << QPoint(400, 32) << Qt::LeftButton << 1;
    QTest::newRow("on the band at the left") << QPoint(5, 5) << Qt::LeftButton << 1;
    QTest::newRow("on the band at the right") << QPoint(790, 60) << Qt::LeftButton << 1;
    QTest::newRow("right button") << QPoint(400, 32) << Qt::RightButton << 0;
}

void BannerTest::clickAnywhereOnTheStrip()
{
    QFETCH(QPoint, where);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);
    showWithWidth(800);
    QSignalSpy clicked(banner.get(), &BannerImage::clicked);
    QTest::mouseClick(banner.get(), button, Qt::NoModifier, where);
    QCOMPARE(clicked.count(), clicks);
}

void BannerTest::pictureIsCentredAndShrunkInProportion_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("expected");
    // left = (944 - 550) / 2 = 197 and top = (64 - 60) / 2 = 2. The picture is never enlarged to
    // fill a wider strip.
    QTest::newRow("wide window: natural size, centred") << 944 << QRect(197, 2, 550, 60);
    QTest::newRow("exactly the picture's width") << 550 << QRect(0, 2, 550, 60);
    // The scale is 275 / 550 = 0.5, so the height is 30 and the top (64 - 30) / 2 = 17. At width
    // 110 the scale is 0.2, giving height 12 and top 26.
    QTest::newRow("half the width: half the size") << 275 << QRect(0, 17, 275, 30);
    QTest::newRow("a fifth of the width") << 110 << QRect(0, 26, 110, 12);
}

void BannerTest::pictureIsCentredAndShrunkInProportion()
{
    QFETCH(int, width);
    QFETCH(QRect, expected);
    showWithWidth(width);
    QCOMPARE(banner->pictureRect(), expected);
}

void BannerTest::bandBesideThePictureHasTheStyleColour()
{
    showWithWidth(944);
    banner->tick();
    const QImage shown = banner->grab().toImage();
    const QRect picture = banner->pictureRect();
    const QRgb band = colourOf(1052752).rgb();
    // Two outer corners of the strip, the columns just outside the picture (196 and 747), and a
    // point in the two rows above it. right() is the last column inside the picture, hence the +
    // 1.
    for (const QPoint point : {QPoint(0, 0), QPoint(picture.left() - 1, 30), QPoint(picture.right() + 1, 30),
                               QPoint(943, 63), QPoint(picture.center().x(), 0)})
        QCOMPARE(shown.pixel(point), band);
    // Shown at its natural size, the picture is drawn pixel for pixel.
    QCOMPARE(shown.copy(picture).convertToFormat(QImage::Format_RGB32),
             resourcePicture(QStringLiteral("Banner2")).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(BannerTest)
#include "tst_banner.moc"
