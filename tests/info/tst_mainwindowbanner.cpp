/*
 * Tests the banner as part of a real TformMain, reaching the strip and the timer by their object
 * names. The window's timer drives the pictures; tests that wait for it shorten its interval, and
 * the click test calls tick() itself. The last test opens an information window through its menu
 * action and watches the banner from inside the modal callback, which shows that the timer is
 * still served there.
 */
#include "OpenedUrls.h"
#include "GuiTestMain.h"
#include "app/Application.h"
#include "ModalAnswerer.h"

#include "app/APPMain.h"
#include "ui/browser/BrowserContext.h"
#include "app/banner/BannerImage.h"
#include "core/BuildSettings.h"

#include <QAction>
#include <QTimer>

#include <memory>

// The banner in the main window: driven by the window's timer, clicked by the
// user, and still changing while an information window is open.
class MainWindowBannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void bannerIsTheStripAlongTheBottom();
    void timerSwapsThePictures();
    void clickOnTheStripOpensTheSiteOfThePicture();
    void bannerKeepsChangingUnderAnInformationWindow_data();
    void bannerKeepsChangingUnderAnInformationWindow();

private:
    BannerImage *banner() const { return window->findChild<BannerImage *>(QStringLiteral("imgBanner")); }
    QTimer *timer() const { return window->findChild<QTimer *>(QStringLiteral("tmr")); }

    // Declared above `window` and therefore destroyed after it; the same object is handed to the
    // window of every test.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};

    std::unique_ptr<TformMain> window;
    std::unique_ptr<OpenedUrls> opened;
};

void MainWindowBannerTest::init()
{
    // In place before the window exists and removed after it, so it covers the window's whole
    // life.
    opened = std::make_unique<OpenedUrls>();
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // findChild() also matches on type, so this fails if the strip is missing or is some other
    // widget under that name.
    QVERIFY2(banner(), "imgBanner is not a BannerImage");
    QVERIFY(timer());
}

void MainWindowBannerTest::cleanup()
{
    window.reset();
    opened.reset();
}

void MainWindowBannerTest::bannerIsTheStripAlongTheBottom()
{
    BannerImage *strip = banner();
    QCOMPARE(strip->height(), 64);
    const QRect client = window->centralWidget()->rect();
    QCOMPARE(strip->width(), client.width());
    // Row 63 is the last of a strip 64 high, and bottom() is likewise the last row inside the
    // client area, so the two must be equal.
    QCOMPARE(strip->mapTo(window->centralWidget(), QPoint(0, 63)).y(), client.bottom());
    QCOMPARE(strip->tag(), 0);
    QCOMPARE(strip->styleColor(), quint32(3947323));
    QCOMPARE(strip->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(timer()->interval(), 5000);
    QVERIFY(timer()->isActive());
}

void MainWindowBannerTest::timerSwapsThePictures()
{
    // Replaces the 5000 ms of the running timer. The waits below run the event loop, without which
    // it could not fire.
    timer()->setInterval(20);
    QTRY_COMPARE(banner()->tag(), 1);
    QCOMPARE(banner()->styleColor(), quint32(1052752));
    QTRY_COMPARE(banner()->tag(), 0);
    // Back at tag 0 the colour is 3881788, not the 3947323 of the untouched banner.
    QCOMPARE(banner()->styleColor(), quint32(3881788));
}

void MainWindowBannerTest::clickOnTheStripOpensTheSiteOfThePicture()
{
    // On the band beside the picture, before the first tick and after it.
    QTest::mouseClick(banner(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Ticks by hand, so the test need not wait for the timer. The next click lands in the middle
    // of the picture.
    banner()->tick();
    QTest::mouseClick(banner(), Qt::LeftButton, Qt::NoModifier, banner()->pictureRect().center());
    QCOMPARE(opened->urls(), (QList<QUrl>{BuildSettings::secondSite(), BuildSettings::makerSite()}));
}

void MainWindowBannerTest::bannerKeepsChangingUnderAnInformationWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("form");
    QTest::newRow("about") << "actAbout"
                           << "formAbout";
    QTest::newRow("order") << "actOrderExtract"
                           << "formOrder";
    QTest::newRow("help") << "actHelp"
                          << "formHelp";
}

void MainWindowBannerTest::bannerKeepsChangingUnderAnInformationWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, form);
    QString shown;
    // Far off on purpose: its length of 2000 fails the last check if the callback never runs.
    QPoint offCentre(-1000, -1000);
    bool changedTwice = false;
    answerNextModal(this, [&](QWidget *modal) {
        shown = modal->objectName();
        offCentre = modal->frameGeometry().center() - window->frameGeometry().center();
        timer()->setInterval(20);
        // Only a change and a change back are awaited, so it does not matter which picture was
        // showing when the window opened.
        const int before = banner()->tag();
        QTRY_VERIFY2(banner()->tag() != before, "the banner did not change under the window");
        QTRY_VERIFY2(banner()->tag() == before, "the banner did not change back under the window");
        changedTwice = true;
        modal->close();
    });
    // Returns only after the callback has closed the window, so the checks below see its results.
    window->findChild<QAction *>(action)->trigger();
    QCOMPARE(shown, form);
    QVERIFY(changedTwice);
    // Halving odd sizes may shift the centre by one pixel each way. A main window 701 wide has its
    // centre at 350; a window 358 wide placed at 171 has it at 349.
    QVERIFY2(offCentre.manhattanLength() <= 2, "not centred over the main window");
}

NORVALIS_GUI_TEST_MAIN_OF(MainWindowBannerTest, Application)
#include "tst_mainwindowbanner.moc"
