/*
 * Runs the same checks on the About, order and help windows through a common function pointer, so
 * a data row names the window to show. Each test first hands answerNextModal() a callback, then
 * calls the show function, which returns once the callback has closed the window. What the
 * callback reads is copied into locals, because the window is destroyed by the time the function
 * returns. Only the placement test creates a main window; the others show their window without
 * one.
 */
#include "ModalAnswerer.h"

#include "app/info/APPAbout.h"
#include "app/info/APPHelp.h"
#include "app/info/APPOrder.h"

#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>

using ShowWindow = int (*)();
// Lets the function pointer be stored in a test data column and fetched again.
Q_DECLARE_METATYPE(ShowWindow)

// What the three information windows share: one new window per showing,
// modal, without an owner, centred over the main window, closed by Esc.
class InformationWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void eachShowingBuildsItsOwnWindow_data();
    void eachShowingBuildsItsOwnWindow();
    void centredOverTheMainWindow_data();
    void centredOverTheMainWindow();
    void keysClose_data();
    void keysClose();
    void titleBarButtons_data();
    void titleBarButtons();

private:
    static void addWindows();
    std::unique_ptr<QMainWindow> mainWindow;
};

void InformationWindowsTest::cleanup()
{
    // Runs after a failed check too, where the test function has returned early, so no main window
    // is left to influence the next row.
    mainWindow.reset();
}

void InformationWindowsTest::addWindows()
{
    QTest::addColumn<ShowWindow>("show");
    QTest::addColumn<QString>("name");
    QTest::newRow("about") << ShowWindow(&ShowAboutWindow) << "formAbout";
    QTest::newRow("order") << ShowWindow(&ShowOrderWindow) << "formOrder";
    QTest::newRow("help") << ShowWindow(&ShowHelpWindow) << "formHelp";
}

void InformationWindowsTest::eachShowingBuildsItsOwnWindow_data()
{
    addWindows();
}

void InformationWindowsTest::eachShowingBuildsItsOwnWindow()
{
    QFETCH(ShowWindow, show);
    QFETCH(QString, name);
    // A QPointer turns null when its widget is destroyed, which is how the test can tell that the
    // window is gone without touching freed memory.
    QList<QPointer<QWidget>> windows;
    QStringList seen;
    for (int showing = 0; showing < 2; ++showing) {
        answerNextModal(this, [&](QWidget *window) {
            windows.append(window);
            // The mark set below would survive only on a reused window, which would then give
            // "formAbout again" in the second round. Comparing addresses would prove nothing, as a
            // new window may get the address of the old one.
            seen << window->objectName() + (window->property("shownBefore").toBool() ? " again" : "");
            QCOMPARE(window->parentWidget(), nullptr);
            QCOMPARE(window->windowModality(), Qt::ApplicationModal);
            window->setProperty("shownBefore", true);
            window->close();
        });
        show();
        // Destroyed as soon as it has closed.
        QVERIFY(windows.last().isNull());
    }
    QCOMPARE(seen, (QStringList{name, name}));
}

void InformationWindowsTest::centredOverTheMainWindow_data()
{
    QTest::addColumn<ShowWindow>("show");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<bool>("leftRaised");
    QTest::addColumn<bool>("topRaised");
    // Far enough inside the desktop that neither edge should come into play.
    const QRect middle(100, 80, 700, 500);
    QTest::newRow("about") << ShowWindow(&ShowAboutWindow) << middle << false << false;
    QTest::newRow("order") << ShowWindow(&ShowOrderWindow) << middle << false << false;
    QTest::newRow("help") << ShowWindow(&ShowHelpWindow) << middle << false << false;
    QTest::newRow("help over a smaller window")
        << ShowWindow(&ShowHelpWindow) << QRect(300, 200, 300, 300) << false << false;
    // A window that would lie beyond the desktop's left or top edge is moved to it.
    const QRect leftOut(-100, 150, 400, 300);
    // Half the width difference is added to -100. A frame 359 wide would give -100 + (400 - 359) /
    // 2 = -80, which is raised to 0, while the top is left as calculated.
    QTest::newRow("about at the left edge") << ShowWindow(&ShowAboutWindow) << leftOut << true << false;
    QTest::newRow("help at the left edge") << ShowWindow(&ShowHelpWindow) << leftOut << true << false;
    const QRect topOut(200, -120, 500, 200);
    // Here top = -120 + (200 - height) / 2, which is below 0 for any height, so the window has to
    // be moved down to 0.
    QTest::newRow("order at the top edge") << ShowWindow(&ShowOrderWindow) << topOut << false << true;
}

void InformationWindowsTest::centredOverTheMainWindow()
{
    QFETCH(ShowWindow, show);
    QFETCH(QRect, owner);
    QFETCH(bool, leftRaised);
    QFETCH(bool, topRaised);
    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->show();
    // The width of title bar and borders is known only once the window is on screen, so the frame
    // is read after this.
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
    // `owner` is the main window's frame, title bar and borders included.
    const QRect frame = mainWindow->frameGeometry();
    const QRect client = mainWindow->geometry();
    // setGeometry() takes the inner area, so the frame's share is taken off the wanted rectangle.
    // With a title bar of 30 and borders of 4, the inner area starts 4 further right and 30 lower
    // and ends 4 short of the right and bottom edges.
    mainWindow->setGeometry(owner.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                           client.right() - frame.right(), client.bottom() - frame.bottom()));
    // A window manager may apply the move later, so the comparison is repeated until it holds or
    // times out.
    QTRY_COMPARE(mainWindow->frameGeometry(), owner);
    // The expected position is limited at 0, which is the desktop's edge only if the desktop
    // begins at (0, 0).
    QCOMPARE(mainWindow->screen()->virtualGeometry().topLeft(), QPoint(0, 0));

    QRect placed;
    answerNextModal(this, [&](QWidget *window) {
        placed = window->frameGeometry();
        window->close();
    });
    show();
    // left = main left + (main width - window width) / 2, likewise top; frames on both sides.
    const int left = owner.left() + (owner.width() - placed.width()) / 2;
    const int top = owner.top() + (owner.height() - placed.height()) / 2;
    // Proves that the row really exercises the edge it is named after, or really stays clear of
    // both.
    QCOMPARE(left < 0, leftRaised);
    QCOMPARE(top < 0, topRaised);
    QCOMPARE(placed.topLeft(), QPoint(qMax(left, 0), qMax(top, 0)));
}

void InformationWindowsTest::keysClose_data()
{
    QTest::addColumn<ShowWindow>("show");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("about, Esc") << ShowWindow(&ShowAboutWindow) << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("about, Enter") << ShowWindow(&ShowAboutWindow) << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("order, Esc") << ShowWindow(&ShowOrderWindow) << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("help, Esc") << ShowWindow(&ShowHelpWindow) << int(Qt::Key_Escape) << int(QDialog::Rejected);
    // In the help window Enter gives the same result as Esc; only the About window reports
    // Accepted.
    QTest::newRow("help, Enter") << ShowWindow(&ShowHelpWindow) << int(Qt::Key_Return) << int(QDialog::Rejected);
}

void InformationWindowsTest::keysClose()
{
    QFETCH(ShowWindow, show);
    QFETCH(int, key);
    QFETCH(int, result);
    // Starts as true so that the test also fails if the callback never ran.
    bool openAfterKey = true;
    answerNextModal(this, [&](QWidget *window) {
        QTest::keyClick(window, Qt::Key(key));
        openAfterKey = window->isVisible();
        // If the key did nothing, the window is closed here so that show() can return and the
        // failure be reported.
        if (openAfterKey)
            window->close();
    });
    QCOMPARE(show(), result);
    QVERIFY2(!openAfterKey, "the key left the window open");
}

// The About and order windows are fixed dialogs: a title bar with the close
// button only, the flags spelled out so that no window manager adds its
// defaults. The help window may be resized, minimised and maximised.
void InformationWindowsTest::titleBarButtons_data()
{
    QTest::addColumn<ShowWindow>("show");
    QTest::addColumn<bool>("sizable");
    QTest::newRow("about") << ShowWindow(&ShowAboutWindow) << false;
    QTest::newRow("order") << ShowWindow(&ShowOrderWindow) << false;
    QTest::newRow("help") << ShowWindow(&ShowHelpWindow) << true;
}

void InformationWindowsTest::titleBarButtons()
{
    QFETCH(ShowWindow, show);
    QFETCH(bool, sizable);
    Qt::WindowFlags flags;
    QSize minimum;
    QSize maximum;
    answerNextModal(this, [&](QWidget *window) {
        flags = window->windowFlags();
        minimum = window->minimumSize();
        maximum = window->maximumSize();
        window->close();
    });
    show();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), sizable);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), sizable);
    // Equal limits mean a fixed size; a sizable window must leave room between them.
    QCOMPARE(minimum != maximum, sizable);
    if (!sizable) {
        // Window types share bits, Qt::Dialog containing that of Qt::Window, so the whole masked
        // type is compared instead of testing one flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::WindowFlags(Qt::Dialog));
        QVERIFY(flags & Qt::CustomizeWindowHint);
    }
}

QTEST_MAIN(InformationWindowsTest)
#include "tst_informationwindows.moc"
