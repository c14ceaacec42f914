/*
 * Tests a folder list widget against real folders on disk: what it lists and in which order, how
 * the selection and its signals behave, how keys and clicks move between folders, and how disk
 * changes reach it. Each test makes its own fixture first and its list second, so the list is
 * destroyed before the folder. Setting a path or a different mask starts a read that ends later,
 * so tests call waitLoaded() before they look at names or rows. Tests that click show the list and
 * wait for its window first, while others work on the selection model directly. Spies are attached
 * after the preparation, so they count just the step under test.
 */
#include "FolderFixture.h"
#include "ShellTestInput.h"

#include "core/FileMask.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>

namespace {

// Looks the row up by name, so callers do not depend on sorting. The point is in viewport
// coordinates, and the name must be in the list already.
QPoint centreOf(const ShellListView &list, const QString &name)
{
    const int row = list.model()->rowOf(name);
    return list.currentView()->visualRect(list.model()->index(row, 0)).center();
}

// Item views take mouse events on their viewport, which is also what centreOf() measures in, so
// the click is sent there and not to the view.
void click(ShellListView &list, const QString &name, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list.currentView()->viewport(), Qt::LeftButton, modifiers, centreOf(list, name));
}

void doubleClick(ShellListView &list, const QString &name)
{
    doubleClickAt(list.currentView()->viewport(), centreOf(list, name));
}

// Keys go to the view itself, unlike clicks, which go to its viewport.
void press(ShellListView &list, Qt::Key key)
{
    QTest::keyClick(list.currentView(), key);
}

using Signal = QPair<QString, bool>;

} // namespace

class ShellListTest : public QObject
{
    Q_OBJECT
private slots:
    void listing_data();
    void listing();
    void defaultMaskListsExtractsAndDeliveries();
    void linksCountAsTheirTargets();
    void longNameShowsWholeAsToolTip();
    void nameColumnTakesTheWidthTheListGains();
    void sameMaskChangesNothing();
    void otherMaskReadsAgainAtOnce();
    void selectedPathsFollowListOrder();
    void selectItemPerItemChanged();
    void nonFolderChangesNothing_data();
    void nonFolderChangesNothing();
    void enterOpensFolderOnly();
    void doubleClickOpensFolderOnly();
    void backspaceOpensParent();
    void f5ReadsAgainKeepingSelection();
    void followsDisk();
    void renamedSelectedFileLosesSelection();
    void vanishedFolderShowsEmpty();
    void viewStylesKeepSelection_data();
    void viewStylesKeepSelection();
    void bigFolderArrivesInBatches();
    void newerReadCancelsOlder();
    void rightClickAsksForMenu();
};

// A layout name ending in a slash makes a folder. The expected names are in display order, with
// folders before files.
void ShellListTest::listing_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    // The mask applies to files alone: sub and z do not match it and are still listed. folder.xml
    // is a folder despite its name and sorts among the folders.
    QTest::newRow("folders whatever the mask") << QStringList{"a.xml", "b.txt", "sub/", "folder.xml/", "z/"} << "*.xml"
                                               << QStringList{"folder.xml", "sub", "z", "a.xml"};
    QTest::newRow("hidden items left out")
        << QStringList{".hidden.xml", ".hidden/", "seen.xml", "seen/"} << "*.xml" << QStringList{"seen", "seen.xml"};
    // Case is ignored, but the mask must cover the whole name, so c.xmlx does not match *.xml.
    QTest::newRow("capital extension") << QStringList{"A.XML", "b.Xml", "c.xmlx"} << "*.xml"
                                       << QStringList{"A.XML", "b.Xml"};
    // Numbers compare by value and case is ignored: File1, file2, file10. Plain text order would
    // put file10 ahead of file2.
    QTest::newRow("natural order") << QStringList{"file10.xml", "file2.xml", "File1.xml", "d10/", "d9/"} << "*.xml"
                                   << QStringList{"d9", "d10", "File1.xml", "file2.xml", "file10.xml"};
    // Several names are joined with semicolons. The order in the mask has no effect on the list:
    // c.xml is named first but shown second.
    QTest::newRow("search result") << QStringList{"a.xml", "b.xml", "c.xml", "sub/"} << "c.xml;a.xml"
                                   << QStringList{"sub", "a.xml", "c.xml"};
    QTest::newRow("no file matched") << QStringList{"a.xml", "sub/"} << "her-na-vorotnik.ololo" << QStringList{"sub"};
    // Unescaped, "x;y.xml" would read as the two masks x and y.xml, and "*.xml" would match every
    // XML name. The files x and y.xml are there to show up if the escaping fails.
    QTest::newRow("escaped names") << QStringList{"x;y.xml", "x", "y.xml", "*.xml"}
                                   << FileMask::escapeName("x;y.xml") + ";" + FileMask::escapeName("*.xml")
                                   << QStringList{"*.xml", "x;y.xml"};
    QTest::newRow("empty folder") << QStringList{} << "*.xml" << QStringList{};
}

void ShellListTest::listing()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    FolderFixture folder;
    folder.makeAll(layout);

    ShellListView list;
    // Set before the path, so the first read already uses this mask.
    list.setFileMask(mask);
    QVERIFY(list.setAbsolutePath(folder.path()));
    // absolutePath() gives the new folder at once, before the read has ended.
    QCOMPARE(list.absolutePath(), folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), expected);
}

// A new list shows the extracts and the ZIP deliveries, nothing else.
void ShellListTest::defaultMaskListsExtractsAndDeliveries()
{
    FolderFixture folder;
    // b.ZIP differs from the mask in case alone and is listed. The next three names contain a
    // wanted extension but do not end in it, so they are left out.
    folder.makeAll({"a.xml", "b.ZIP", "c.zip.txt", "d.xml.sig", "e.zipx", "sub/"});
    ShellListView list;
    QCOMPARE(list.fileMask(), QStringLiteral("*.xml;*.zip"));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), (QStringList{"sub", "a.xml", "b.ZIP"}));
}

void ShellListTest::longNameShowsWholeAsToolTip()
{
    const QString name = QStringLiteral("Выписка из ЕГРН о кадастровом плане территории 50-12-0000000 от 2023.xml");
    FolderFixture folder;
    folder.makeAll({name});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    const int row = list.model()->rowOf(name);
    // Makes sure the name was found before its row is used to build an index.
    QVERIFY(row >= 0);
    // Asked of the model directly, so neither a hover nor a shown window is needed.
    QCOMPARE(list.model()->index(row, ShellListModel::NameColumn).data(Qt::ToolTipRole).toString(), name);
}

void ShellListTest::nameColumnTakesTheWidthTheListGains()
{
    FolderFixture folder;
    folder.makeAll({"a.xml"});
    ShellListView list;
    // The column widths belong to the table style, the one shown in a QTreeView; the cast below
    // would give null in the other styles.
    list.setViewStyle(ShellListView::vsReport);
    list.resize(500, 300);
    list.show();
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    auto *table = qobject_cast<QTreeView *>(list.currentView());
    QVERIFY(table);
    const int narrow = table->columnWidth(ShellListModel::NameColumn);
    const int sizeWidth = table->columnWidth(ShellListModel::SizeColumn);
    list.resize(900, 300);
    // The list grows from 500 to 900, and the name column must take all of those 400 pixels.
    // Polled, as the columns may be adjusted after resize() returns.
    QTRY_COMPARE(table->columnWidth(ShellListModel::NameColumn), narrow + 400);
    QCOMPARE(table->columnWidth(ShellListModel::SizeColumn), sizeWidth);
    // All columns stay in sight.
    QCOMPARE(table->header()->sectionViewportPosition(ShellListModel::ModifiedColumn)
                 + table->columnWidth(ShellListModel::ModifiedColumn),
             table->viewport()->width());
}

void ShellListTest::linksCountAsTheirTargets()
{
    FolderFixture folder;
    folder.makeAll({"sub/", "a.xml"});
    // Links are sorted by what they point to: to-sub goes with the folders and to-a.xml with the
    // files.
    QVERIFY(QFile::link(folder.path("sub"), folder.path("to-sub")));
    QVERIFY(QFile::link(folder.path("a.xml"), folder.path("to-a.xml")));
    // The target does not exist. The link's name matches the default mask, yet a broken link is
    // not listed.
    QVERIFY(QFile::link(folder.path("missing.xml"), folder.path("broken.xml")));
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), (QStringList{"sub", "to-sub", "a.xml", "to-a.xml"}));

    list.setAbsolutePath(folder.path("to-sub"));
    // The path keeps the name of the link and is not resolved to the folder behind it.
    QCOMPARE(list.absolutePath(), folder.path("to-sub"));
}

void ShellListTest::sameMaskChangesNothing()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.xml"});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    // Row 1 is b.xml. The selection is made before the spy is attached, so its own signal is not
    // counted.
    list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy selections(&list, &ShellListView::selectItem);

    // The same text as the default mask. No read starts, so the selection has nothing to survive
    // and no signal is raised.
    list.setFileMask(QStringLiteral("*.xml;*.zip"));
    QVERIFY(!list.isLoading());
    QCOMPARE(selections.count(), 0);
    QCOMPARE(list.SelectedFilePaths(), QStringList{folder.path("b.xml")});
}

void ShellListTest::otherMaskReadsAgainAtOnce()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.txt", "sub/"});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));

    list.setFileMask(QStringLiteral("*.txt"));
    // Checked with no event loop in between: the new read has to start inside setFileMask().
    QVERIFY(list.isLoading());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), (QStringList{"sub", "b.txt"}));

    // The mask stays when the folder changes.
    list.setAbsolutePath(folder.path("sub"));
    QCOMPARE(list.fileMask(), QStringLiteral("*.txt"));
}

void ShellListTest::selectedPathsFollowListOrder()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.xml", "c.xml", "sub/"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));

    // Clicked in the order c.xml, a.xml, sub, but reported as sub, a.xml, c.xml, which is the
    // order of the rows.
    click(list, "c.xml");
    click(list, "a.xml", Qt::ControlModifier);
    click(list, "sub", Qt::ControlModifier);
    QCOMPARE(list.SelectedFilePaths(), (QStringList{folder.path("sub"), folder.path("a.xml"), folder.path("c.xml")}));

    list.selectionModel()->clearSelection();
    QVERIFY(list.SelectedFilePaths().isEmpty());
}

// selectItem is raised once per item whose state changed, and items that keep their state stay
// silent. The three clicks below add one item, extend the range and shrink it again.
void ShellListTest::selectItemPerItemChanged()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.xml", "c.xml"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QVector<Signal> signalsSeen;
    QStringList pathsSeen;
    connect(&list, &ShellListView::selectItem, this, [&](const QString &path, bool selected) {
        signalsSeen.append({path, selected});
        // Read inside the handler, to show that the selection is already up to date when the
        // signal arrives.
        pathsSeen = list.SelectedFilePaths();
    });

    click(list, "c.xml");
    QCOMPARE(signalsSeen, (QVector<Signal>{{folder.path("c.xml"), true}}));
    signalsSeen.clear();
    // Shift extends the range from c.xml up to a.xml. c.xml was selected already, so signals come
    // for a.xml and b.xml alone, in row order.
    click(list, "a.xml", Qt::ShiftModifier);
    QCOMPARE(signalsSeen, (QVector<Signal>{{folder.path("a.xml"), true}, {folder.path("b.xml"), true}}));
    // The handler already sees the new selection.
    QCOMPARE(pathsSeen, (QStringList{folder.path("a.xml"), folder.path("b.xml"), folder.path("c.xml")}));
    signalsSeen.clear();
    // A plain click keeps just b.xml. It stays selected and raises nothing, while a.xml and c.xml
    // each report false.
    click(list, "b.xml");
    QCOMPARE(signalsSeen, (QVector<Signal>{{folder.path("a.xml"), false}, {folder.path("c.xml"), false}}));
}

// The absolute column tells whether the text is joined to the fixture's path or passed as it
// stands.
void ShellListTest::nonFolderChangesNothing_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("absolute");

    QTest::newRow("empty text") << "" << false;
    QTest::newRow("a file") << "a.xml" << true;
    QTest::newRow("missing") << "missing" << true;
    // The folder sub exists inside the one shown, but a relative name is refused and not looked up
    // there.
    QTest::newRow("relative name of a folder") << "sub" << false;
}

void ShellListTest::nonFolderChangesNothing()
{
    QFETCH(QString, relative);
    QFETCH(bool, absolute);
    FolderFixture folder;
    folder.makeAll({"a.xml", "sub/"});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QSignalSpy moves(&list, &ShellListView::folderChanged);

    // A refused path must leave the folder, the rows and the loading state as they were, and
    // folderChanged must not be raised.
    QVERIFY(!list.setAbsolutePath(absolute ? folder.path(relative) : relative));
    QCOMPARE(list.absolutePath(), folder.path());
    QVERIFY(!list.isLoading());
    QCOMPARE(listedNames(list), (QStringList{"sub", "a.xml"}));
    QCOMPARE(moves.count(), 0);
}

void ShellListTest::enterOpensFolderOnly()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "sub/inner.xml"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QSignalSpy moves(&list, &ShellListView::folderChanged);

    click(list, "a.xml");
    // Enter on a file does not move the list and raises no folderChanged.
    press(list, Qt::Key_Return);
    QCOMPARE(list.absolutePath(), folder.path());
    QCOMPARE(moves.count(), 0);

    click(list, "sub");
    press(list, Qt::Key_Return);
    QCOMPARE(list.absolutePath(), folder.path("sub"));
    QCOMPARE(moves.count(), 1);
    // The signal carries the full path of the folder entered, not just its name.
    QCOMPARE(moves.at(0).at(0).toString(), folder.path("sub"));
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), QStringList{"inner.xml"});
}

void ShellListTest::doubleClickOpensFolderOnly()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "sub/inner.xml"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));

    doubleClick(list, "a.xml");
    QCOMPARE(list.absolutePath(), folder.path());
    doubleClick(list, "sub");
    // Compared without waiting: the path changes within the double click, while the rows follow
    // later.
    QCOMPARE(list.absolutePath(), folder.path("sub"));
}

void ShellListTest::backspaceOpensParent()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "sub/"});
    ShellListView list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path("sub"));
    QVERIFY(waitLoaded(list));

    press(list, Qt::Key_Backspace);
    QCOMPARE(list.absolutePath(), folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), (QStringList{"sub", "a.xml"}));

    // The root has no parent, so Backspace must leave the path where it is.
    list.setAbsolutePath(QStringLiteral("/"));
    press(list, Qt::Key_Backspace);
    QCOMPARE(list.absolutePath(), QStringLiteral("/"));
}

void ShellListTest::f5ReadsAgainKeepingSelection()
{
    FolderFixture folder;
    // 100 bytes are shown as 1 KB, so a part of a kilobyte counts as a whole one.
    folder.make("a.xml", QByteArray(100, 'a'));
    folder.make("b.xml");
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    click(list, "b.xml");
    // a.xml is at row 0 in both reads, so one index serves for the size before and after.
    const QModelIndex size = list.model()->index(0, ShellListModel::SizeColumn);
    QCOMPARE(size.data().toString(), QStringLiteral("1 КБ"));

    // Growing a file does not change the folder: only F5 shows the new size.
    folder.make("a.xml", QByteArray(3 * 1024, 'a'));
    // Attached after the click on b.xml, so a count of zero means the second read raised no
    // selection signals.
    QSignalSpy selections(&list, &ShellListView::selectItem);
    press(list, Qt::Key_F5);
    QVERIFY(list.isLoading());
    QTRY_COMPARE_WITH_TIMEOUT(size.data().toString(), QStringLiteral("3 КБ"), kDiskTimeoutMs);
    QCOMPARE(list.SelectedFilePaths(), QStringList{folder.path("b.xml")});
    QCOMPARE(selections.count(), 0);
}

void ShellListTest::followsDisk()
{
    FolderFixture folder;
    folder.makeAll({"b.xml", "c.xml"});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    // Selects c.xml at row 1. The changes below add, remove and move rows around it, and the
    // selection must stay with the file, not with the row number.
    list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    folder.make("a.xml");
    // Does not match the default mask. The exact comparison of names below would fail if it were
    // listed.
    folder.make("skipped.txt");
    // Disk changes reach the list with some delay, so the names are polled for up to
    // kDiskTimeoutMs. Nothing here calls refresh().
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"a.xml", "b.xml", "c.xml"}), kDiskTimeoutMs);
    QCOMPARE(list.SelectedFilePaths(), QStringList{folder.path("c.xml")});

    QVERIFY(folder.remove("b.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"a.xml", "c.xml"}), kDiskTimeoutMs);

    // The new name sorts after c.xml, so the renamed file has to change places as well as its
    // text.
    QVERIFY(folder.rename("a.xml", "d.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"c.xml", "d.xml"}), kDiskTimeoutMs);
    // After this rename the file no longer matches the mask and has to leave the list.
    QVERIFY(folder.rename("d.xml", "d.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), QStringList{"c.xml"}, kDiskTimeoutMs);

    folder.make("new/");
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"new", "c.xml"}), kDiskTimeoutMs);
    QCOMPARE(list.SelectedFilePaths(), QStringList{folder.path("c.xml")});
}

void ShellListTest::renamedSelectedFileLosesSelection()
{
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.xml"});
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy selections(&list, &ShellListView::selectItem);

    // A rename counts as one file gone and another one come. z.xml does not inherit the selection,
    // and the single signal reports the old path as deselected.
    QVERIFY(folder.rename("a.xml", "z.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"b.xml", "z.xml"}), kDiskTimeoutMs);
    QVERIFY(list.SelectedFilePaths().isEmpty());
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toString(), folder.path("a.xml"));
    QCOMPARE(selections.at(0).at(1).toBool(), false);
}

void ShellListTest::vanishedFolderShowsEmpty()
{
    FolderFixture folder;
    folder.makeAll({"sub/a.xml", "sub/b.xml"});
    ShellListView list;
    list.setAbsolutePath(folder.path("sub"));
    QVERIFY(waitLoaded(list));
    QCOMPARE(list.model()->rowCount(), 2);

    QVERIFY(folder.remove("sub"));
    QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 0, kDiskTimeoutMs);
    // The list goes empty but stays at the path of the removed folder; it does not move to the
    // parent.
    QCOMPARE(list.absolutePath(), folder.path("sub"));
    // Reading a folder that does not exist must also come to an end, or waitLoaded() would fail
    // here.
    list.refresh();
    QVERIFY(waitLoaded(list));
    QCOMPARE(list.model()->rowCount(), 0);
}

// The table column says whether the style is shown in a QTreeView, and listMode gives the
// QListView mode expected otherwise.
void ShellListTest::viewStylesKeepSelection_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("table");
    QTest::addColumn<int>("listMode");

    QTest::newRow("large icons") << int(ShellListView::vsIcon) << false << int(QListView::IconMode);
    QTest::newRow("small icons") << int(ShellListView::vsSmallIcon) << false << int(QListView::ListMode);
    QTest::newRow("list") << int(ShellListView::vsList) << false << int(QListView::ListMode);
    // The -1 is a filler: a table is not a QListView, so the mode is not compared for this row.
    QTest::newRow("table") << int(ShellListView::vsReport) << true << -1;
}

void ShellListTest::viewStylesKeepSelection()
{
    QFETCH(int, style);
    QFETCH(bool, table);
    QFETCH(int, listMode);
    FolderFixture folder;
    folder.makeAll({"a.xml", "b.xml", "c.xml"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    // The selection is made in the list style, so three rows switch to a different style and the
    // "list" row sets the same one again.
    list.setViewStyle(ShellListView::vsList);
    click(list, "a.xml");
    click(list, "c.xml", Qt::ControlModifier);
    QSignalSpy selections(&list, &ShellListView::selectItem);

    list.setViewStyle(ShellListView::ViewStyle(style));
    QCOMPARE(int(list.viewStyle()), style);
    QVERIFY(list.currentView()->isVisible());
    QCOMPARE(qobject_cast<QTreeView *>(list.currentView()) != nullptr, table);
    if (auto *icons = qobject_cast<QListView *>(list.currentView()))
        QCOMPARE(int(icons->viewMode()), listMode);
    QCOMPARE(list.SelectedFilePaths(), (QStringList{folder.path("a.xml"), folder.path("c.xml")}));
    // The switch of style must not pass for a change of selection, so no selectItem is raised.
    QCOMPARE(selections.count(), 0);
    // The new presentation takes further clicks.
    click(list, "b.xml", Qt::ControlModifier);
    QCOMPARE(list.SelectedFilePaths().size(), 3);
}

void ShellListTest::bigFolderArrivesInBatches()
{
    FolderFixture folder;
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        folder.make(QStringLiteral("e%1.xml").arg(i));
    // Made last and last by name, so finding it at the top shows that folders come first across
    // all batches.
    folder.make("zz/");
    ShellListView list;
    QVector<int> batches;
    // Connected before the path is set, so the first batch is recorded too.
    connect(list.model(), &QAbstractItemModel::rowsInserted, this,
            [&batches](const QModelIndex &, int first, int last) { batches.append(last - first + 1); });

    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(list.model()->rowCount(), count + 1);
    // 5001 rows in batches of at most 2000 take at least three. This check also makes sure there
    // is a largest element to look at on the next line.
    QVERIFY(batches.size() > 2);
    QVERIFY(*std::max_element(batches.begin(), batches.end()) <= 2000);
    const QStringList names = listedNames(list);
    QCOMPARE(names.first(), QStringLiteral("zz"));
    QCOMPARE(names.at(1), QStringLiteral("e0.xml"));
    // The folder is at 0 and e0.xml at 1, so e10.xml belongs at 11. In plain text order it would
    // come right after e1.xml.
    QCOMPARE(names.at(11), QStringLiteral("e10.xml"));
    QCOMPARE(names.last(), QStringLiteral("e4999.xml"));
}

void ShellListTest::newerReadCancelsOlder()
{
    FolderFixture folder;
    // Many files, to give the first read enough work to be still running when the second path is
    // set.
    for (int i = 0; i < 3000; ++i)
        folder.make(QStringLiteral("big/e%1.xml").arg(i));
    folder.makeAll({"small/one.xml"});
    ShellListView list;
    list.setAbsolutePath(folder.path("big"));
    // Set without waiting, so this read has to replace the one of big/ and not add to it.
    list.setAbsolutePath(folder.path("small"));
    QVERIFY(waitLoaded(list));
    // Nothing of the older read arrives late: once its worker has ended and
    // all it may have sent has been handled, the list holds the newer read.
    QVERIFY2(QThreadPool::globalInstance()->waitForDone(kDiskTimeoutMs), "the cancelled read of big/ did not end");
    // What a worker thread sends through queued signals waits as posted events. They are delivered
    // here, so a late batch would show up in the comparison below.
    QCoreApplication::sendPostedEvents();
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), QStringList{"one.xml"});
}

// A context menu is asked for on an item and on the empty area, and the second argument of
// contextMenuWanted tells the two apart.
void ShellListTest::rightClickAsksForMenu()
{
    FolderFixture folder;
    folder.makeAll({"a.xml"});
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QSignalSpy menus(&list, &ShellListView::contextMenuWanted);
    QWidget *viewport = list.currentView()->viewport();

    QTest::mouseClick(viewport, Qt::RightButton, {}, centreOf(list, "a.xml"));
    // A mouse click made by QTest brings no context menu event with it, so the event is built and
    // sent separately, with both local and global positions.
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, centreOf(list, "a.xml"),
                             viewport->mapToGlobal(centreOf(list, "a.xml")));
    QApplication::sendEvent(viewport, &onItem);
    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.at(0).at(1).toBool(), true);
    // The right click has also selected the item, so a menu handler finds it in
    // SelectedFilePaths().
    QCOMPARE(list.SelectedFilePaths(), QStringList{folder.path("a.xml")});

    // Five pixels in from the bottom right corner, well away from the single item in a 500 by 300
    // list.
    const QPoint empty(viewport->width() - 5, viewport->height() - 5);
    QTest::mouseClick(viewport, Qt::RightButton, {}, empty);
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, empty, viewport->mapToGlobal(empty));
    QApplication::sendEvent(viewport, &onEmpty);
    QCOMPARE(menus.count(), 2);
    QCOMPARE(menus.at(1).at(1).toBool(), false);
}

QTEST_MAIN(ShellListTest)
#include "tst_shelllist.moc"
