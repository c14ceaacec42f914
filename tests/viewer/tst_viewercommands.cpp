/*
 * Plays a user at the main window: key presses, drag and drop events and menu actions go in, and
 * the document pane, the zoom, the status bar, the title and the settings file are checked for the
 * result. The extracts and stylesheets are written once and then only read, so tests depend on
 * their exact content, such as how often a word occurs or how wide a table is. openAndWait() is
 * the usual first step and returns when the pane and the web view agree that the page is finished.
 * Each test starts with a new window, on a browser context shared by the run.
 */
#include "GuiTestMain.h"
#include "TestTimeouts.h"
#include "app/Application.h"

#include "app/APPMain.h"
#include "app/viewer/DocumentPane.h"
#include "app/viewer/DocumentZoom.h"
#include "app/viewer/FindBar.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "core/profile/PrivateProfile.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"
#include "ui/shell/ShellTreeView.h"
#include "ui/widgets/CollapsibleSplitter.h"
#include "settings/APPConfig.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

// The commands a user of a document viewer reaches for: opening a named or
// dropped file, the title, find, zoom, shortcuts, the view's context menu, a
// PDF without the print dialog and the window's place kept between runs.
class ViewerCommandsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openNamedFile_data();
    void openNamedFile();
    void droppedFileOpens();
    void findBarCountsAndSteps();
    void zoomIsKeptForTheSession();
    void zoomFitsTheWidth();
    void sortingKeepsTheShownExtract();
    void menusShowTheShortcuts_data();
    void menusShowTheShortcuts();
    void contextMenuAndPdfWithoutDialog();
    void windowPlaceIsKeptBesideTheLastFolder();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    bool openAndWait(const QString &path);
    // Waits until the pane shows path, ready, its page complete.
    bool waitUntilShown(const QString &path);
    QVariantList pageWidths() const;
    void activate();
    // Looks the action up by its object name and gives null when there is none. The name is read
    // as Latin-1, so it suits the plain ASCII names the window uses.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    QTemporaryDir m_dir;
    // Declared before the window, which is built on it: members go in reverse order, so the
    // context outlives a window left at the end.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<TformMain> window;
};

// The width of the wide page's table, in the page's pixels.
constexpr int kWidePage = 1100;

// The arguments are inserted unescaped and must already be valid UTF-8 XML. style.xsl is named
// relative to the extract and must lie in the same folder.
static QByteArray extract(const QByteArray &name, const QByteArray &rows = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\n"
           "<Extract><Name>"
           + name + "</Name>" + rows + "</Extract>\n";
}

// Lays out the files the tests share. Some checks rest on the details: change a row or a name here
// and the counts and orders expected further down change with it.
void ViewerCommandsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(QStringLiteral("style.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
              "<xsl:template match=\"/\"><html><body><h1>Выписка: <xsl:value-of select=\"/Extract/Name\"/></h1>"
              "<xsl:for-each select=\"/Extract/Row\"><div><xsl:value-of select=\".\"/></div></xsl:for-each>"
              "</body></html></xsl:template></xsl:stylesheet>");
    // "сарай" occurs in three of the four rows and not in the name, which is where the "из 3" of
    // the find bar test comes from.
    writeFile(QStringLiteral("дом.xml"),
              extract("Дом", "<Row>сарай у дома</Row><Row>второй сарай</Row><Row>баня</Row><Row>сарай</Row>"));
    // Comes before дом.xml in ascending order of names, which the sorting test needs.
    writeFile(QStringLiteral("баня.xml"), extract("Баня"));
    // A sheet of the registry's old stylesheets: a table of a fixed width.
    writeFile(QStringLiteral("wide.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
              "<xsl:template match=\"/\"><html><body style=\"margin:0\">"
              "<table style=\"width:"
                  + QByteArray::number(kWidePage)
                  + "px;border-collapse:collapse\">"
                    "<tr><td style=\"border:1px solid\">Раздел 1</td><td>Лист 1</td></tr></table>"
                    "</body></html></xsl:template></xsl:stylesheet>");
    // The root is empty because wide.xsl writes a fixed table and takes nothing from the extract.
    // The table's width comes from kWidePage, the same constant the zoom test divides by.
    writeFile(QStringLiteral("широкая.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<?xml-stylesheet type=\"text/xsl\" href=\"wide.xsl\"?>\n<Extract/>\n");
}

// A new window has no document and a plain title. The failing rows of openNamedFile() count on
// that when they check that nothing was opened.
void ViewerCommandsTest::init()
{
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void ViewerCommandsTest::cleanup()
{
    window.reset();
}

// Gives an empty string if the file cannot be opened or is not written in full, otherwise the path
// in the form the tests later compare with documentPath(). The file is closed on return and can be
// read at once.
QString ViewerCommandsTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// Goes through OpenFile, the way a named file comes in, and gives false if the extract is not
// fully shown in time. The caller turns that into a failure with a message of its own.
bool ViewerCommandsTest::openAndWait(const QString &path)
{
    window->OpenFile(path);
    return waitUntilShown(path);
}

bool ViewerCommandsTest::waitUntilShown(const QString &path)
{
    // Asks for the state itself instead of waiting for a signal, so a page that finished before
    // this call is seen too. The three conditions are needed together: the path can already be the
    // new one while its page is still on the way, and the view can still be Complete with the page
    // before it.
    return QTest::qWaitFor(
        [&] {
            return window->documentPane()->documentPath() == path && window->documentPane()->isReady()
                   && window->documentView()->ReadyState() == WebBrowser::Complete;
        },
        kDocumentTimeoutMs);
}

// The page's content width and the width it shows, in its own pixels.
QVariantList ViewerCommandsTest::pageWidths() const
{
    QVariantList widths;
    bool done = false;
    // The script's answer comes through a callback, so the event loop is turned until it is there.
    // The script runs in the application's own world, apart from scripts of the page. Without an
    // answer the list stays empty, which callers must check before reading its two entries.
    window->documentView()->view()->page()->runJavaScript(
        QStringLiteral("[document.documentElement.scrollWidth, document.documentElement.clientWidth]"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
            widths = result.toList();
            done = true;
        });
    if (!QTest::qWaitFor([&] { return done; }, kDocumentTimeoutMs))
        qWarning("the page did not tell its width");
    return widths;
}

// Shortcuts sent as key presses need an active window. The check returns from this helper alone: a
// failure marks the test as failed, but the calling test runs on.
void ViewerCommandsTest::activate()
{
    window->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(window.get()), "the main window did not become active");
}

// The status column holds the beginning of the message; the test adds the path to it. It is empty
// for the extract, where the message is not compared. style.xsl does exist, so its row shows a
// file refused for its kind and not for being absent.
void ViewerCommandsTest::openNamedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("status");
    QTest::newRow("extract") << QStringLiteral("дом.xml") << true << QString();
    QTest::newRow("missing") << QStringLiteral("нет.xml") << false << QStringLiteral("Файл не найден: ");
    QTest::newRow("not an extract") << QStringLiteral("style.xsl") << false
                                    << QStringLiteral("Открываются только выписки XML и архивы ZIP: ");
}

// A file named on the command line: its folder in the list, it selected and
// shown, its name in the title; one that is not there is told.
void ViewerCommandsTest::openNamedFile()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(QString, status);
    const QString path = m_dir.filePath(name);
    if (shown) {
        QVERIFY2(openAndWait(path), "the named extract was not shown");
        QCOMPARE(window->fileList()->absolutePath(), m_dir.path());
        QCOMPARE(window->fileList()->SelectedFilePaths(), QStringList{path});
        QCOMPARE(window->windowTitle(), name + QStringLiteral(" — Norvalis"));
        // The folder tree catches up with the list after the document is shown, so it is waited
        // for. Only then does the check below mean something: the tree's own change of folder has
        // happened and could have cleared the document.
        QTRY_COMPARE_WITH_TIMEOUT(window->folderTree()->absolutePath(), m_dir.path(), kDiskTimeoutMs);
        // The tree following the list does not take the document away.
        QCOMPARE(window->documentPane()->documentPath(), path);
    } else {
        window->OpenFile(path);
        // Read right after the call, so the refusal has to be reported before OpenFile returns.
        // The path appears with the platform's separators, not with Qt's slashes.
        QCOMPARE(window->statusBar()->currentMessage(), status + QDir::toNativeSeparators(path));
        QVERIFY(window->documentPane()->documentPath().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("Norvalis"));
    }
}

void ViewerCommandsTest::droppedFileOpens()
{
    const QString path = m_dir.filePath(QStringLiteral("баня.xml"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window->rect().center();
    // The events are sent to the window directly, without a real drag. The enter event goes first,
    // as in a real one, where a drop follows only if the window has accepted the drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY2(enter.isAccepted(), "the window did not take the dragged extract");
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QVERIFY2(waitUntilShown(path), "the dropped extract was not shown");
    QCOMPARE(window->windowTitle(), QStringLiteral("баня.xml — Norvalis"));

    // Anything but an extract or a ZIP is not taken.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("style.xsl")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Sets a known starting point: if the event is accepted afterwards, it was the window that did
    // it.
    refused.setAccepted(false);
    QApplication::sendEvent(window.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

void ViewerCommandsTest::findBarCountsAndSteps()
{
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("дом.xml"))), "дом.xml was not shown");
    FindBar *bar = window->documentPane()->findBar();
    QVERIFY(!bar->isVisible());
    activate();
    // Puts the focus on the page, so that the shortcut has to open the bar and move the focus into
    // its edit field.
    window->documentView()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY2(bar->isVisible(), "Ctrl+F did not open the find bar");
    QVERIFY(bar->edit()->hasFocus());

    QSignalSpy searched(bar, &FindBar::searched);
    // Typing alone starts the search, with no key to confirm it. The count comes back from the web
    // engine later, so it is polled for.
    bar->edit()->insert(QStringLiteral("сарай"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->matchText(), QStringLiteral("1 из 3"), kDocumentTimeoutMs);
    // The steps follow on from "1 из 3" and from each other: 2, 3, then past the end to 1,
    // backwards past the start to 3, and back to 2. F3 and Return both step forward, and Shift
    // reverses either of them.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *expected;
    } steps[] = {
        {Qt::Key_F3, Qt::NoModifier, "2 из 3"},        {Qt::Key_Return, Qt::NoModifier, "3 из 3"},
        {Qt::Key_F3, Qt::NoModifier, "1 из 3"},        {Qt::Key_F3, Qt::ShiftModifier, "3 из 3"},
        {Qt::Key_Return, Qt::ShiftModifier, "2 из 3"},
    };
    for (const auto &step : steps) {
        // Cleared before the key is sent, so that the wait is for the search of this step. The
        // expected text doubles as the message if that search never reports.
        searched.clear();
        QTest::keyClick(bar->edit(), step.key, step.modifiers);
        QVERIFY2(searched.wait(kDocumentTimeoutMs), step.expected);
        QCOMPARE(bar->matchText(), QString::fromUtf8(step.expected));
    }
    searched.clear();
    // No row holds these letters, so whatever else is in the field the search must come up empty,
    // and the bar must say so and not keep the last count.
    bar->edit()->insert(QStringLiteral("щщ"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->matchText(), QStringLiteral("Не найдено"), kDocumentTimeoutMs);

    // Esc is sent to the edit field, where the focus is. Closing also clears the match text, so an
    // old count is not there when the bar opens again.
    QTest::keyClick(bar->edit(), Qt::Key_Escape);
    QVERIFY2(!bar->isVisible(), "Esc did not close the find bar");
    QVERIFY(bar->matchText().isEmpty());
}

// Follows the zoom through key presses, a change of extract and the menu action. The steps are
// uneven: from 100 one step up is 110 and the next 125, and one step down from 125 is 110 again.
void ViewerCommandsTest::zoomIsKeptForTheSession()
{
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("дом.xml"))), "дом.xml was not shown");
    QWebEngineView *view = window->documentView()->view();
    activate();
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(window->documentZoom()->percent(), 125);
    // The percentage is the window's own figure and the factor is the web view's. Comparing both
    // shows that the number on display has been applied to the page.
    QCOMPARE(view->zoomFactor(), 1.25);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Масштаб: 125 %"));

    // Another extract comes at the same zoom.
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("баня.xml"))), "баня.xml was not shown");
    QTRY_COMPARE_WITH_TIMEOUT(view->zoomFactor(), 1.25, kDocumentTimeoutMs);

    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(window->documentZoom()->percent(), 110);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view->zoomFactor(), 1.0);
    // The menu action takes the same step as the key: 110 after the return to 100.
    action("actZoomIn")->trigger();
    QCOMPARE(window->documentZoom()->percent(), 110);
}

// "По ширине окна": a wide page shrinks until it fits the view, follows the
// view's width and every extract shown after, until the user zooms by hand.
void ViewerCommandsTest::zoomFitsTheWidth()
{
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("широкая.xml"))), "широкая.xml was not shown");
    QWebEngineView *view = window->documentView()->view();
    DocumentZoom *zoom = window->documentZoom();
    QAction *fit = action("actZoomFit");
    QVERIFY(fit);
    QCOMPARE(fit->text(), QStringLiteral("По ширине окна"));
    // The zoom may not exceed the view's width divided by the page's, and may fall short by less
    // than 0.03. In a view 770 pixels wide the limit is 770 / 1100 = 0.70, so a factor above 0.67
    // and up to 0.70 passes. The last term makes sure that the web view has taken that factor
    // over.
    const auto fitsView = [&] {
        const qreal expected = qreal(view->width()) / kWidePage;
        return zoom->factor() <= expected && zoom->factor() > expected - 0.03
               && qAbs(view->zoomFactor() - zoom->factor()) < 0.001;
    };
    // Both widths are in the page's own pixels, so zooming out enlarges the visible one. In a view
    // of 770 pixels the table of 1100 is too wide at 100 %, but at 70 % the view shows 770 / 0.70
    // = 1100 and it fits. The size check covers a page that gave no answer.
    const auto pageFits = [&] {
        const QVariantList widths = pageWidths();
        return widths.size() == 2 && widths[0].toInt() <= widths[1].toInt();
    };
    // The test needs a view narrower than the table. Were the page to fit from the start, there
    // would be nothing to shrink and the rest would prove little.
    QVERIFY2(!pageFits(), "the wide page fits at 100 %");

    fit->trigger();
    QVERIFY(fit->isChecked());
    QVERIFY(zoom->isFittingWidth());
    QTRY_VERIFY2_WITH_TIMEOUT(fitsView(), "the zoom did not fit the wide page to the view", kDocumentTimeoutMs);
    QVERIFY(zoom->percent() < 100);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Масштаб: %1 %").arg(zoom->percent()));
    QTRY_VERIFY2_WITH_TIMEOUT(pageFits(), "the fitted page is still wider than the view", kDocumentTimeoutMs);

    // Narrower and wider again: the zoom follows the view.
    const int fittedPercent = zoom->percent();
    // Kept so that the way back can be checked exactly: when the view has this width again, the
    // zoom must have its earlier percentage again.
    const int viewWidth = view->width();
    window->resize(window->width() - 200, window->height());
    // The view gets its new width from the layout some time after resize(). Without this wait the
    // old width could still satisfy fitsView() and the check would pass too early.
    QTRY_VERIFY2_WITH_TIMEOUT(view->width() < viewWidth, "the view did not narrow with the window", kDiskTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(fitsView(), "the zoom did not follow the narrower view", kDocumentTimeoutMs);
    QVERIFY(zoom->percent() < fittedPercent);
    window->resize(window->width() + 200, window->height());
    QTRY_VERIFY2_WITH_TIMEOUT(view->width() == viewWidth, "the view did not widen with the window", kDiskTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoom->percent(), fittedPercent, kDocumentTimeoutMs);

    // A page that fits at 100 % is shown at 100 %, the next wide one fitted again.
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("дом.xml"))), "дом.xml was not shown");
    // Fitting shrinks but does not enlarge: the narrow page goes to 100 % and no further. The mode
    // itself stays on, as the wide page opened next is fitted without another trigger.
    QTRY_COMPARE_WITH_TIMEOUT(zoom->percent(), 100, kDocumentTimeoutMs);
    QVERIFY2(openAndWait(m_dir.filePath(QStringLiteral("широкая.xml"))), "широкая.xml was not shown again");
    QTRY_VERIFY2_WITH_TIMEOUT(fitsView(), "the wide page shown again was not fitted", kDocumentTimeoutMs);

    // Zooming by hand ends the fitting; Ctrl+0 brings back 100 %.
    activate();
    // One step down from the fitted zoom. Choosing a zoom by hand has to end the mode and uncheck
    // the menu item together, or the next resize would undo the user's choice.
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(!zoom->isFittingWidth());
    QVERIFY(!fit->isChecked());
    QVERIFY(zoom->percent() < fittedPercent);
    fit->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(fitsView(), "the zoom did not fit the page again", kDocumentTimeoutMs);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    QVERIFY(!zoom->isFittingWidth());
    QVERIFY(!fit->isChecked());
    QCOMPARE(view->zoomFactor(), 1.0);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Масштаб: 100 %"));
    // Repeats the narrowing that changed the zoom earlier. With the mode off the percentage must
    // stay at 100 and the page must remain wider than the view.
    window->resize(window->width() - 200, window->height());
    QTRY_VERIFY2_WITH_TIMEOUT(view->width() < viewWidth, "the view did not narrow with the window", kDiskTimeoutMs);
    QVERIFY2(!pageFits(), "the page was fitted after Ctrl+0");
    QCOMPARE(zoom->percent(), 100);
}

// Sorting the list moves the selection with its rows and does not open the
// extract that is now the topmost selected one: the one shown stays.
void ViewerCommandsTest::sortingKeepsTheShownExtract()
{
    const QString bath = m_dir.filePath(QStringLiteral("баня.xml"));
    const QString house = m_dir.filePath(QStringLiteral("дом.xml"));
    QVERIFY2(openAndWait(house), "дом.xml was not shown");
    ShellListView *list = window->fileList();
    ShellListModel *model = list->model();
    // Adds the second extract to the selection without dropping the first. In ascending order
    // баня.xml stands above дом.xml, so it becomes the topmost selected one and is opened.
    list->selectionModel()->select(model->index(model->rowOf(QStringLiteral("баня.xml")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY2(waitUntilShown(bath), "the topmost selected extract was not shown");
    // Made once the page is complete, so any signal recorded from here on would be a load caused
    // by the sorting.
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);

    // Descending order turns the two rows round: the selected paths now read дом, баня, and the
    // topmost is no longer the one on show. A view that followed the topmost row would reload
    // дом.xml here.
    list->sortByColumn(ShellListModel::NameColumn, Qt::DescendingOrder);
    QCOMPARE(list->SelectedFilePaths(), (QStringList{house, bath}));
    QCOMPARE(window->documentPane()->documentPath(), bath);
    QVERIFY(window->documentPane()->isReady());
    // Starting a navigation lowers this state at once, so Complete right after the sorting means
    // that no load has begun, not that one has already ended.
    QCOMPARE(window->documentView()->ReadyState(), int(WebBrowser::Complete));
    QVERIFY(complete.isEmpty());
}

// One row for each command, with the action's object name, its caption and its keys. The plain
// literals are stored as QString by Qt Test, which matches the column types read by QFETCH.
void ViewerCommandsTest::menusShowTheShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("print") << "actPrint"
                           << "Печать" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("preview") << "actPreview"
                             << "Просмотр" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    QTest::newRow("tree") << "actXmlTree"
                          << "Показать XML-дерево" << QKeySequence(Qt::CTRL | Qt::Key_U);
    QTest::newRow("find") << "actFind"
                          << "Найти…" << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("find next") << "actFindNext"
                               << "Найти далее" << QKeySequence(Qt::Key_F3);
    QTest::newRow("find previous") << "actFindPrevious"
                                   << "Найти ранее" << QKeySequence(Qt::SHIFT | Qt::Key_F3);
    QTest::newRow("zoom in") << "actZoomIn"
                             << "Увеличить" << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("zoom out") << "actZoomOut"
                              << "Уменьшить" << QKeySequence(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("zoom reset") << "actZoomReset"
                                << "Обычный размер (100 %)" << QKeySequence(Qt::CTRL | Qt::Key_0);
}

void ViewerCommandsTest::menusShowTheShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, keys);
    // Searches the window's whole tree of children, so it does not matter which menu holds the
    // action. It is checked for null before its caption and shortcut are read.
    auto *item = window->findChild<QAction *>(name);
    QVERIFY2(item, qPrintable(name));
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), keys);
}

void ViewerCommandsTest::contextMenuAndPdfWithoutDialog()
{
    const QString path = m_dir.filePath(QStringLiteral("дом.xml"));
    QVERIFY2(openAndWait(path), "дом.xml was not shown");
    std::unique_ptr<QMenu> menu(window->documentView()->createContextMenu());
    QStringList captions;
    // Separators are written as a bar, so one comparison covers the entries, their order and their
    // grouping. The indexes used below, 0 for copying and 1 for selecting everything, rest on it.
    for (const QAction *item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("|") : item->text());
    QCOMPARE(captions, (QStringList{QStringLiteral("Копировать"), QStringLiteral("Выделить всё"), QStringLiteral("|"),
                                    QStringLiteral("Найти…"), QStringLiteral("Сохранить как PDF…"), QStringLiteral("|"),
                                    QStringLiteral("Показать XML-дерево")}));
    // Nothing selected: nothing to copy.
    QVERIFY(!menu->actions().at(0)->isEnabled());
    menu->actions().at(1)->trigger();
    // The page reports its selection some time after the command, so it is polled for. Then a
    // second menu is made, and its copy entry must be on where the first menu's was off.
    QTRY_VERIFY_WITH_TIMEOUT(window->documentView()->view()->hasSelection(), kDocumentTimeoutMs);
    std::unique_ptr<QMenu> again(window->documentView()->createContextMenu());
    QVERIFY(again->actions().at(0)->isEnabled());

    // The PDF of the shown extract, written without the print dialog.
    const QString pdf = m_dir.filePath(QStringLiteral("дом.pdf"));
    window->SaveDocumentPdf(pdf);
    // Opened right after the call, so SaveDocumentPdf must have the file written when it returns.
    // The first five bytes are enough to tell a PDF from an empty file or an error text.
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.read(5) == "%PDF-", "the saved file is not a PDF");
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(pdf));
}

// Size, place, splitter widths and the maximised state come back at the next
// start; the settings file's other keys stay as they are.
void ViewerCommandsTest::windowPlaceIsKeptBesideTheLastFolder()
{
    const QString settings = GetSettingsFile();
    // A key that the window knows nothing of, in a section of its own. It must still be there
    // after the window has saved its place, and again at the end.
    PrivateProfile::writeString(settings, QStringLiteral("Print"), QStringLiteral("Kept"), QStringLiteral("да"));
    auto *band = window->findChild<CollapsibleSplitter *>(QStringLiteral("middleBand"));
    QVERIFY(band);
    window->setGeometry(QRect(40, 50, 1000, 600));
    // Just the size is waited for. Where the window really ends up is for the platform to decide,
    // so the geometry is read back below and that value is compared later.
    QTRY_COMPARE_WITH_TIMEOUT(window->geometry().size(), QSize(1000, 600), kDiskTimeoutMs);
    const QList<int> sizes = band->sizes();
    // The third part takes what is left of the total: with sizes adding up to 1000 it gets 550.
    // The sum stays the same, so the splitter has no reason to rescale the first two.
    band->setSizes({150, 300, sizes[0] + sizes[1] + sizes[2] - 450});
    // Read back and not assumed to be 150 and 300, because the splitter may adjust a size to what
    // its widgets allow.
    const QList<int> kept = band->sizes();
    const QRect geometry = window->geometry();
    // Closing saves the settings, as the maximised part below shows by reading them before its
    // window is destroyed. The window is then destroyed, so the next one has the file alone to
    // restore from.
    window->close();
    window.reset();

    // The default is a text that the window would not write, so a missing key can be told from an
    // empty or zero value.
    const auto read = [&](const QString &section, const QString &key) {
        return PrivateProfile::readString(settings, section, key, QStringLiteral("<none>"));
    };
    QCOMPARE(read(QStringLiteral("Print"), QStringLiteral("Kept")), QStringLiteral("да"));
    QVERIFY(read(QStringLiteral("System"), QStringLiteral("LastDir")) != QStringLiteral("<none>"));
    // Two of the three sizes are stored, joined by a comma, such as "150,300". The last part fills
    // the rest of the window, which is why the restored splitter is compared on its first two
    // sizes too.
    QCOMPARE(read(QStringLiteral("Window"), QStringLiteral("Splitter")),
             QStringLiteral("%1,%2").arg(kept[0]).arg(kept[1]));
    QCOMPARE(read(QStringLiteral("Window"), QStringLiteral("Maximized")), QStringLiteral("0"));

    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The old pointer went with the old window, so the splitter is looked up again in the new one.
    band = window->findChild<CollapsibleSplitter *>(QStringLiteral("middleBand"));
    // The platform may settle the shown window's place a moment after it is exposed.
    QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), geometry, kDiskTimeoutMs);
    QCOMPARE(band->sizes().mid(0, 2), kept.mid(0, 2));

    // Maximised: kept as such, with the normal size under it.
    window->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(window->isMaximized(), kDiskTimeoutMs);
    window->close();
    QCOMPARE(read(QStringLiteral("Window"), QStringLiteral("Maximized")), QStringLiteral("1"));
    // The new window is built before the assignment destroys the closed one, so for a moment both
    // exist. It reads the state that close() has just written.
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Checked as soon as the window is on the screen: it has to come up maximised and not be
    // enlarged later.
    QVERIFY(window->isMaximized());
    QCOMPARE(read(QStringLiteral("Print"), QStringLiteral("Kept")), QStringLiteral("да"));
}

// The test class lives in this .cpp, so its moc code is included after it, as the Q_OBJECT macro
// requires.
NORVALIS_GUI_TEST_MAIN_OF(ViewerCommandsTest, Application)
#include "tst_viewercommands.moc"
