/*
 * Checks the folder tree: which nodes it shows, how it finds and opens a path, which signals it
 * raises and how it follows changes on disk. Each test but the first builds a temporary folder and
 * moves the tree to it with setAbsolutePath, after which currentIndex is the node of that folder.
 * Opening a node starts a read that may end later, so the tests repeat the comparison until a time
 * limit; where they compare at once, the result has to be there when the call returns.
 */
#include "FolderFixture.h"
#include "ShellTestInput.h"

#include "ui/shell/ShellFolderModel.h"
#include "ui/shell/ShellTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Lists the names in row order, so comparisons check the sorting too. An invalid parent stands for
// the top level.
QStringList childNames(const ShellTreeView &tree, const QModelIndex &parent)
{
    QStringList names;
    const QAbstractItemModel *model = tree.model();
    for (int row = 0; row < model->rowCount(parent); ++row)
        names.append(model->index(row, 0, parent).data().toString());
    return names;
}

// Climbs until there is no parent left. A top node, or an invalid index, comes back unchanged.
QModelIndex topOf(QModelIndex index)
{
    while (index.parent().isValid())
        index = index.parent();
    return index;
}

QModelIndex indexFor(ShellTreeView &tree, const QString &path)
{
    return tree.folderModel()->indexForPath(path);
}

} // namespace

class ShellTreeTest : public QObject
{
    Q_OBJECT
private slots:
    void topNodes();
    void foldersOnlyWithoutHidden();
    void selectsAndOpensDownToFolder();
    void closestTopNodeHoldsFolder_data();
    void closestTopNodeHoldsFolder();
    void nonFolderChangesNothing();
    void findsFolderMadeAfterReading();
    void findsHiddenFolderOnRequest();
    void userChoiceRaisesChangedThenChosen();
    void rightClickKeepsSelection();
    void nodeOpenedAgainShowsNewFolders();
    void shownNodesFollowTheDisk_data();
    void shownNodesFollowTheDisk();
};

// The home folder comes first, and the root is listed once even though it also contains the home
// folder.
void ShellTreeTest::topNodes()
{
    ShellTreeView tree;
    const ShellFolderModel *model = tree.folderModel();
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths.append(model->pathOf(model->index(row, 0)));
    QCOMPARE(paths.first(), QDir::homePath());
    QVERIFY(paths.contains(QStringLiteral("/")));
    QCOMPARE(paths.count(QStringLiteral("/")), 1);
    // removeDuplicates returns how many entries it took out, so 0 means that no path appears
    // twice.
    QCOMPARE(paths.removeDuplicates(), 0);
    // A new tree has no folder chosen until a path is set or the user picks one.
    QVERIFY(tree.absolutePath().isEmpty());
    QCOMPARE(tree.indentation(), 19);
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
}

void ShellTreeTest::foldersOnlyWithoutHidden()
{
    FolderFixture folder;
    // "a10" and "a9" test that numbers sort as numbers, and "folder.xml" that a folder is told by
    // its kind and not by its ending. The hidden folder and the plain file must stay out.
    folder.makeAll({"b/", "a10/", "a9/", ".hidden/", "file.xml", "folder.xml/"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path()));
    const QModelIndex node = tree.currentIndex();
    tree.expand(node);
    QTRY_COMPARE_WITH_TIMEOUT(childNames(tree, node), (QStringList{"a9", "a10", "b", "folder.xml"}), kDiskTimeoutMs);
}

// One call opens several levels, but it must raise changed once, after which absolutePath gives
// the deepest folder. folderChosen stays silent, as it is kept for choices made by the user.
void ShellTreeTest::selectsAndOpensDownToFolder()
{
    FolderFixture folder;
    folder.makeAll({"a/b/c/", "a/other/"});
    ShellTreeView tree;
    QSignalSpy changes(&tree, &ShellTreeView::changed);
    QSignalSpy choices(&tree, &ShellTreeView::folderChosen);

    QVERIFY(tree.setAbsolutePath(folder.path("a/b/c")));
    QCOMPARE(tree.absolutePath(), folder.path("a/b/c"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(choices.count(), 0);
    const QModelIndex selected = tree.currentIndex();
    QCOMPARE(tree.folderModel()->pathOf(selected), folder.path("a/b/c"));
    QVERIFY(tree.selectionModel()->isSelected(selected));
    // The walk goes up to the top node, so a closed node anywhere above the selected one fails.
    for (QModelIndex above = selected.parent(); above.isValid(); above = above.parent())
        QVERIFY(tree.isExpanded(above));

    // The same folder again is no change.
    QVERIFY(tree.setAbsolutePath(folder.path("a/b/c/")));
    QCOMPARE(changes.count(), 1);
}

void ShellTreeTest::closestTopNodeHoldsFolder_data()
{
    QTest::addColumn<bool>("inHome");
    QTest::newRow("inside the home folder") << true;
    QTest::newRow("elsewhere") << false;
}

void ShellTreeTest::closestTopNodeHoldsFolder()
{
    QFETCH(bool, inHome);
    // If the temporary folder lies inside the home folder, the home node would be the right answer
    // for both rows, and the second would have nothing to test.
    if (!inHome && QDir::tempPath().startsWith(QDir::homePath()))
        QSKIP("the temporary folder is inside the home folder");
    // The argument picks the folder in which the fixture is made, so that it lies under the wanted
    // top node.
    FolderFixture folder(inHome ? QDir::homePath() : QDir::tempPath());
    QVERIFY(folder.isValid());
    folder.make("x/");
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path("x")));
    const QString top = tree.folderModel()->pathOf(topOf(tree.currentIndex()));
    // The root holds the home folder as well, so the first row shows that the nearer of two
    // matching top nodes wins.
    QCOMPARE(top, inHome ? QDir::homePath() : QStringLiteral("/"));
}

void ShellTreeTest::nonFolderChangesNothing()
{
    FolderFixture folder;
    folder.makeAll({"a/", "file.xml"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path("a")));
    // The spy starts after the valid path is set and counts only what the refused paths cause.
    QSignalSpy changes(&tree, &ShellTreeView::changed);
    // A plain file, a path that does not exist, an empty path and a relative one. The relative "a"
    // is refused although the fixture has a folder of that name.
    for (const QString &path : {folder.path("file.xml"), folder.path("missing"), QString(), QStringLiteral("a")})
        QVERIFY(!tree.setAbsolutePath(path));
    QCOMPARE(tree.absolutePath(), folder.path("a"));
    QCOMPARE(changes.count(), 0);
}

void ShellTreeTest::findsFolderMadeAfterReading()
{
    FolderFixture folder;
    folder.makeAll({"a/"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path("a")));
    // The children of the parent were read before this folder existed. The next call has to find
    // it at once, without waiting for news from the disk.
    folder.make("b/");
    QVERIFY(tree.setAbsolutePath(folder.path("b")));
    QCOMPARE(tree.absolutePath(), folder.path("b"));
    QCOMPARE(childNames(tree, tree.currentIndex().parent()), (QStringList{"a", "b"}));
}

// Hidden folders are left out of a normal read, but one asked for by path gets its node, and so
// does the folder inside it.
void ShellTreeTest::findsHiddenFolderOnRequest()
{
    FolderFixture folder;
    folder.makeAll({"a/", ".hidden/inner/"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path(".hidden/inner")));
    QCOMPARE(tree.absolutePath(), folder.path(".hidden/inner"));
    // Reading the parent again keeps it while it exists.
    const QModelIndex parent = indexFor(tree, folder.path());
    // A refresh that dropped the hidden node would also lose the selection inside it.
    tree.folderModel()->refresh(parent);
    QCOMPARE(childNames(tree, parent), (QStringList{".hidden", "a"}));
    QCOMPARE(tree.absolutePath(), folder.path(".hidden/inner"));
}

void ShellTreeTest::userChoiceRaisesChangedThenChosen()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/"});
    ShellTreeView tree;
    tree.resize(400, 600);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // Set before the connections are made, so this choice leaves no entry in the list.
    QVERIFY(tree.setAbsolutePath(folder.path("a")));
    QStringList order;
    // The path is read while the signal is being sent, which shows that the tree already holds the
    // new folder when changed arrives.
    connect(&tree, &ShellTreeView::changed, this, [&] { order.append("changed " + tree.absolutePath()); });
    connect(&tree, &ShellTreeView::folderChosen, this, [&](const QString &path) { order.append("chosen " + path); });

    const QModelIndex b = indexFor(tree, folder.path("b"));
    // The click is aimed by visualRect, which is of use only while the node lies inside the
    // viewport.
    tree.scrollTo(b);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(b).center());
    QCOMPARE(order, (QStringList{"changed " + folder.path("b"), "chosen " + folder.path("b")}));

    order.clear();
    // "a" is the node directly above "b", so one step up returns to it. The keyboard must raise
    // the same two signals in the same order as the mouse.
    QTest::keyClick(&tree, Qt::Key_Up);
    QCOMPARE(order, (QStringList{"changed " + folder.path("a"), "chosen " + folder.path("a")}));
}

void ShellTreeTest::rightClickKeepsSelection()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/"});
    ShellTreeView tree;
    tree.resize(400, 600);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QVERIFY(tree.setAbsolutePath(folder.path("a")));
    const QModelIndex b = indexFor(tree, folder.path("b"));
    tree.scrollTo(b);
    const QPoint at = tree.visualRect(b).center();
    QSignalSpy changes(&tree, &ShellTreeView::changed);
    QSignalSpy menus(&tree, &ShellTreeView::contextMenuWanted);

    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
    // QTest::mouseClick sends only press and release, so the menu event that the system would add
    // is sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &menu);

    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.at(0).at(0).toPoint(), tree.viewport()->mapToGlobal(at));
    // The signal carries the global position first and then the path of the node under the
    // pointer, which here is not the selected one.
    QCOMPARE(menus.at(0).at(1).toString(), folder.path("b"));
    QCOMPARE(tree.absolutePath(), folder.path("a"));
    QCOMPARE(changes.count(), 0);
}

void ShellTreeTest::nodeOpenedAgainShowsNewFolders()
{
    FolderFixture folder;
    folder.makeAll({"a/"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path()));
    const QModelIndex node = tree.currentIndex();
    tree.expand(node);
    QTRY_COMPARE_WITH_TIMEOUT(childNames(tree, node), QStringList{"a"}, kDiskTimeoutMs);
    tree.collapse(node);
    folder.make("b/");
    QVERIFY(folder.remove("a"));
    tree.expand(node);
    // Unlike the first opening, this is compared without waiting: the children have to be right as
    // soon as expand returns.
    QCOMPARE(childNames(tree, node), QStringList{"b"});
}

void ShellTreeTest::shownNodesFollowTheDisk_data()
{
    // The fixture holds a/ and b/inner/. The node "opened" is selected and
    // opened (so read), maybe closed again; then the disk changes, and the
    // children of node "checked" must follow.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("keepOpen");
    // An empty "made" or "removed" skips that step, and an empty "opened" or "checked" means the
    // fixture's own folder.
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("folder made in an open node") << "" << true << "c/"
                                                 << ""
                                                 << "" << QStringList{"a", "b", "c"};
    QTest::newRow("folder removed from an open node") << "" << true << ""
                                                      << "a"
                                                      << "" << QStringList{"b"};
    QTest::newRow("made and removed at once") << "" << true << "a0/"
                                              << "b"
                                              << "" << QStringList{"a", "a0"};
    QTest::newRow("first folder in an empty node") << "a" << true << "a/new/"
                                                   << ""
                                                   << "a" << QStringList{"new"};
    // A node that was read while empty and then closed must still learn of its first folder, or it
    // could not be opened from the tree.
    QTest::newRow("closed node gains its first folder") << "a" << false << "a/new/"
                                                        << ""
                                                        << "a" << QStringList{"new"};
    QTest::newRow("open node deep down") << "b/inner" << true << "b/inner/x/"
                                         << ""
                                         << "b/inner" << QStringList{"x"};
    // The selected node vanishes together with its parent, so the check is made on the folder
    // above both.
    QTest::newRow("open folder removed with its parent") << "b/inner" << true << ""
                                                         << "b"
                                                         << "" << QStringList{"a"};
}

void ShellTreeTest::shownNodesFollowTheDisk()
{
    QFETCH(QString, opened);
    QFETCH(bool, keepOpen);
    QFETCH(QString, made);
    QFETCH(QString, removed);
    QFETCH(QString, checked);
    QFETCH(QStringList, expected);
    FolderFixture folder;
    folder.makeAll({"a/", "b/inner/"});
    ShellTreeView tree;
    QVERIFY(tree.setAbsolutePath(folder.path(opened)));
    // Persistent, because rows are added and removed while the test waits; a plain index would go
    // stale.
    const QPersistentModelIndex node = tree.currentIndex();
    tree.expand(node);
    // The disk may change only after the node has been read; otherwise the first read would
    // already find the new state and nothing would have been followed.
    QTRY_VERIFY2_WITH_TIMEOUT(tree.folderModel()->isLoaded(node), "the opened node was not read", 10000);
    if (!keepOpen)
        tree.collapse(node);
    const QPersistentModelIndex shown = indexFor(tree, folder.path(checked));
    QVERIFY(shown.isValid());

    // Both changes are made without a wait in between, so the tree may learn of them together.
    if (!made.isEmpty())
        folder.make(made);
    if (!removed.isEmpty())
        QVERIFY(folder.remove(removed));

    QTRY_VERIFY2_WITH_TIMEOUT(childNames(tree, shown) == expected,
                              qPrintable(QStringLiteral("the tree did not follow the disk: it shows \"%1\"")
                                             .arg(childNames(tree, shown).join(u' '))),
                              10000);
    // The view draws its opening arrow by hasChildren, so this has to agree with the rows, for a
    // closed node too.
    QCOMPARE(tree.model()->hasChildren(shown), !expected.isEmpty());
}

QTEST_MAIN(ShellTreeTest)
#include "tst_shelltree.moc"
