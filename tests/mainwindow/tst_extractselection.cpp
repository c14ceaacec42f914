/*
 * Drives a real main window over a temporary folder and checks which extract the document view
 * ends on as rows of the file list are selected, added and removed. The folder is filled once, and
 * a new window is opened on it before each test. Selections go through the list's selection model;
 * the outcome is read from the view's address and ready state, from signals of the view and the
 * pane, and from the print command being enabled. Loading goes on after the selection call
 * returns, so the tests wait on signals or timed checks.
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "TestTimeouts.h"

#include "app/APPMain.h"
#include "app/viewer/DocumentPane.h"
#include "app/viewer/SignatureStrip.h"
#include "ui/shell/ShellTreeView.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// Selecting in the extract list: the topmost selected item decides what the
// document view shows.
class ExtractSelectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void topmostSelectedItemDecides_data();
    void topmostSelectedItemDecides();
    void addingBelowLoadsTheTopmostAgain();
    void removingItemsNeverChangesTheView();
    void rangeOpensTheTopmostOnce();
    void changeOfFolderClearsThePane();
    void viewStyleItemsSwitchTheList();

private:
    void write(const QString &name, const QByteArray &title);
    void select(const QString &name, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select);
    bool commandsEnabled() const { return window->findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled(); }
    // Between a Navigate and its document-complete.
    bool documentLoading() const
    {
        // A view that was never asked to open anything is Uninitialized and counts as not loading,
        // so waiting for the end of loading cannot hang on it.
        const int state = window->documentView()->ReadyState();
        return state != WebBrowser::Uninitialized && state != WebBrowser::Complete;
    }

    QTemporaryDir m_dir;
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<TformMain> window;
};

void ExtractSelectionTest::write(const QString &name, const QByteArray &title)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><Extract>" + title + "</Extract>");
}

void ExtractSelectionTest::initTestCase()
{
    write(QStringLiteral("1-first.xml"), "первая");
    write(QStringLiteral("2-capital.XML"), "заглавные");
    write(QStringLiteral("3-third.xml"), "третья");
    // Holds the same markup as the extracts, so only its extension sets it apart from them.
    write(QStringLiteral("4-notes.txt"), "заметки");
    // A folder whose name ends like an extract: a check of the name alone would take it for a file
    // to open.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("0-folder.xml")));
}

void ExtractSelectionTest::init()
{
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ShellListView *list = window->fileList();
    QVERIFY(list->setAbsolutePath(m_dir.path()));
    // After the change of folder, which brings back the plain mask.
    list->setFileMask(QStringLiteral("*.xml;*.txt"));
    QTRY_VERIFY2_WITH_TIMEOUT(!list->isLoading(), "the list did not finish reading the folder", kDiskTimeoutMs);
}

void ExtractSelectionTest::cleanup()
{
    window.reset();
}

void ExtractSelectionTest::select(const QString &name, QItemSelectionModel::SelectionFlags how)
{
    ShellListView *list = window->fileList();
    // rowOf is negative while the name is not listed, so this waits for the row to appear. The
    // capital .XML file turns up only if the mask *.xml is matched without regard to case.
    QTRY_VERIFY2_WITH_TIMEOUT(list->model()->rowOf(name) >= 0,
                              qPrintable(QStringLiteral("the list does not show ") + name), kDiskTimeoutMs);
    const int row = list->model()->rowOf(name);
    // With the default Select flag the row joins those already selected; Deselect takes out just
    // this row. Rows widens the index in column 0 to the whole row.
    list->selectionModel()->select(list->model()->index(row, 0), how | QItemSelectionModel::Rows);
}

void ExtractSelectionTest::topmostSelectedItemDecides_data()
{
    QTest::addColumn<QStringList>("selection"); // in the order the user picks them
    QTest::addColumn<QString>("shown");         // the file name the view ends on, or empty
    QTest::newRow("one extract") << QStringList{"3-third.xml"} << "3-third.xml";
    QTest::newRow("capital extension") << QStringList{"2-capital.XML"} << "2-capital.XML";
    QTest::newRow("added above shows the added one") << QStringList{"3-third.xml", "1-first.xml"} << "1-first.xml";
    // The folder is picked second and the expected name is still that of the third file: a folder
    // neither loads anything nor clears the view.
    QTest::newRow("folder on top shows nothing") << QStringList{"3-third.xml", "0-folder.xml"} << "3-third.xml";
    QTest::newRow("only a folder") << QStringList{"0-folder.xml"} << "";
    QTest::newRow("not XML") << QStringList{"4-notes.txt"} << "";
}

void ExtractSelectionTest::topmostSelectedItemDecides()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, shown);
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    for (const QString &name : selection) {
        // A selection that opens a file starts loading it at once.
        select(name);
        QTRY_VERIFY2_WITH_TIMEOUT(
            !documentLoading(),
            qPrintable(QStringLiteral("the document view did not finish loading after selecting ") + name),
            kDocumentTimeoutMs);
    }
    const QString path = window->documentView()->documentUrl().path();
    if (shown.isEmpty()) {
        // The spy was set before the first selection, so an empty one means that no page completed
        // at any point, not just that none is loading now.
        QVERIFY(complete.isEmpty());
        QVERIFY(!commandsEnabled());
    } else {
        QVERIFY(commandsEnabled());
        QCOMPARE(path.section(QLatin1Char('/'), -1), shown);
    }
}

void ExtractSelectionTest::addingBelowLoadsTheTopmostAgain()
{
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    select(QStringLiteral("1-first.xml"));
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show 1-first.xml");
    QVERIFY(commandsEnabled());
    select(QStringLiteral("3-third.xml"));
    // Checked with no wait in between: the commands must go off within the selection call itself.
    QVERIFY(!commandsEnabled()); // the first file loads again
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show 1-first.xml again");
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->documentUrl().path(), QStringLiteral("/1-first.xml"));
}

void ExtractSelectionTest::removingItemsNeverChangesTheView()
{
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    select(QStringLiteral("1-first.xml"));
    select(QStringLiteral("3-third.xml"));
    // The second selection follows without waiting for the first load, and starts the same file
    // again. One completion for the two selections means that the first load was replaced and did
    // not finish on its own.
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, kDocumentTimeoutMs);
    QVERIFY(commandsEnabled());
    complete.clear();
    // Now 3-third.xml is the topmost selected item, yet it must not be opened; after the next line
    // nothing is selected and the page still stays.
    select(QStringLiteral("1-first.xml"), QItemSelectionModel::Deselect);
    select(QStringLiteral("3-third.xml"), QItemSelectionModel::Deselect);
    // A selection change that opened a file would have started loading it.
    QVERIFY(!documentLoading());
    QVERIFY(complete.isEmpty());
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->documentUrl().path(), QStringLiteral("/1-first.xml"));
}

// A range selected at once (Shift+click) announces each of its rows; the
// topmost extract opens once for all of them.
void ExtractSelectionTest::rangeOpensTheTopmostOnce()
{
    ShellListView *list = window->fileList();
    select(QStringLiteral("3-third.xml"));
    const int top = list->model()->rowOf(QStringLiteral("1-first.xml"));
    const int bottom = list->model()->rowOf(QStringLiteral("3-third.xml"));
    // At least one row has to lie between the two, so that the range covers three rows or more and
    // a load per row would show up in the count.
    QVERIFY(top >= 0 && bottom > top + 1);
    QTRY_VERIFY2_WITH_TIMEOUT(!documentLoading(), "the document view did not show 3-third.xml", kDocumentTimeoutMs);
    QSignalSpy ready(window->documentPane(), &DocumentPane::readyChanged);
    const QItemSelection range(list->model()->index(top, 0), list->model()->index(bottom, 0));
    list->selectionModel()->select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Counts the signals that carried false, that is, how often the pane stopped being ready. One
    // load gives 1; a load for each of three rows would give 3.
    QCOMPARE(ready.count(QList<QVariant>{false}), 1);
    QTRY_VERIFY2_WITH_TIMEOUT(commandsEnabled(), "the document view did not show 1-first.xml", kDocumentTimeoutMs);
    QCOMPARE(window->documentView()->documentUrl().path(), QStringLiteral("/1-first.xml"));
}

// Another folder: the page and the strips of the extract shown go with the
// folder, and the print commands are off.
void ExtractSelectionTest::changeOfFolderClearsThePane()
{
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    select(QStringLiteral("1-first.xml"));
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show 1-first.xml");
    QTRY_VERIFY2_WITH_TIMEOUT(window->signatureStrip()->isVisible(), "the signature strip did not show",
                              kDocumentTimeoutMs);
    // The change comes through the folder tree, not the list. The target is the empty subfolder,
    // so nothing in it could bring a page back.
    QVERIFY(window->folderTree()->setAbsolutePath(m_dir.filePath(QStringLiteral("0-folder.xml"))));
    QTRY_VERIFY2_WITH_TIMEOUT(window->documentPane()->documentPath().isEmpty(),
                              "the pane still holds the extract of the folder before", kDiskTimeoutMs);
    QVERIFY(!window->signatureStrip()->isVisible());
    QVERIFY(!commandsEnabled());
    QTRY_VERIFY2_WITH_TIMEOUT(!documentLoading(), "the document view did not empty", kDocumentTimeoutMs);
    // Checked again after the blank page has completed, because a completion is also what enables
    // the commands for an extract.
    QVERIFY(!commandsEnabled());
    QCOMPARE(window->documentView()->documentUrl(), QUrl(QStringLiteral("about:blank")));
}

void ExtractSelectionTest::viewStyleItemsSwitchTheList()
{
    const struct
    {
        const char *item;
        ShellListView::ViewStyle style;
    } items[] = {{"N2", ShellListView::vsIcon},
                 {"N3", ShellListView::vsSmallIcon},
                 {"N4", ShellListView::vsList},
                 {"N5", ShellListView::vsReport},
                 {"N5", ShellListView::vsReport}};
    // The N5 entry stands twice in the table: triggering the item of the style already in use must
    // leave that style on.
    for (const auto &entry : items) {
        auto *action = window->findChild<QAction *>(QLatin1String(entry.item));
        QVERIFY2(action, entry.item);
        action->trigger();
        QCOMPARE(window->fileList()->viewStyle(), entry.style);
    }
}

NORVALIS_GUI_TEST_MAIN_OF(ExtractSelectionTest, Application)
#include "tst_extractselection.moc"
