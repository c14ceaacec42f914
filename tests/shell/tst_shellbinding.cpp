/*
 * Checks that a folder list, a folder tree and a path bar joined by ShellBinding end up on the
 * same folder, whichever of them is moved. Each test builds a small folder tree and a Shell, moves
 * one control by its setter or by simulated input, then compares the paths of all three. Signal
 * counts show that one move is announced once and does not echo between the controls. The state
 * seen inside a changed() handler matters as well: after a click in the tree the list has not
 * moved yet, and a handler may still prepare it.
 */
#include "FolderFixture.h"
#include "ShellTestInput.h"

#include "ui/shell/ShellBinding.h"
#include "ui/shell/ShellBreadcrumbEdit.h"
#include "ui/shell/ShellFolderModel.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"
#include "ui/shell/ShellTreeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The three controls as the main window holds them, bound together.
struct Shell
{
    // Declared first so that it exists before the controls are created with it as parent. It owns
    // them and deletes them, so the raw pointers need no delete.
    QWidget window;
    ShellBreadcrumbEdit *pathBar = new ShellBreadcrumbEdit(&window);
    ShellTreeView *tree = new ShellTreeView(&window);
    ShellListView *list = new ShellListView(&window);
    // Declared last: members are built in order, so the three pointers are set by now, and the
    // binding is destroyed before the window takes the controls down.
    ShellBinding binding{tree, list, pathBar};

    Shell()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(pathBar);
        layout->addWidget(tree);
        layout->addWidget(list);
        window.resize(800, 900);
    }

    bool show()
    {
        window.show();
        // Simulated clicks aim at item positions, which need a window that is on screen and laid
        // out.
        return QTest::qWaitForWindowExposed(&window);
    }

    // Where each control stands, in the order list, tree, path bar.
    QStringList folders() const { return {list->absolutePath(), tree->absolutePath(), pathBar->path()}; }
};

QStringList three(const QString &folder)
{
    return {folder, folder, folder};
}

void typePath(ShellBreadcrumbEdit *pathBar, const QString &text)
{
    // Editing has to start first: the next line relies on the path bar having a QLineEdit, and
    // takes the first one it finds.
    pathBar->startEditing();
    auto *line = pathBar->findChild<QLineEdit *>();
    // Removes the text already in the line, or the typed path would be mixed with it.
    line->clear();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

} // namespace

class ShellBindingTest : public QObject
{
    Q_OBJECT
private slots:
    void listFolderWrittenBeforeShowingMovesAll();
    void openingSubfolderInListMovesAll();
    void backspaceInListMovesAll();
    void treeChoiceRaisesChangedBeforeListMoves();
    void treeChoiceOfVanishedFolderGoesBack();
    void typedPathMovesAll();
    void segmentChoiceMovesAll();
    void typedNonFolderMovesNothing();
    void folderChangeKeepsMask();
    void maskWrittenInChangedHandlerAppliesToNewFolder();
};

void ShellBindingTest::listFolderWrittenBeforeShowingMovesAll()
{
    FolderFixture folder;
    folder.makeAll({"a/x.xml"});
    Shell shell;
    QSignalSpy changes(shell.tree, &ShellTreeView::changed);
    QVERIFY(shell.list->setAbsolutePath(folder.path("a")));
    QCOMPARE(shell.folders(), three(folder.path("a")));
    // Three controls moved but the tree reported one change, so the answers of the others did not
    // come back as new moves.
    QCOMPARE(changes.count(), 1);

    QVERIFY(shell.show());
    QVERIFY(waitLoaded(*shell.list));
    QCOMPARE(shell.list->model()->rowCount(), 1);
    QCOMPARE(shell.folders(), three(folder.path("a")));
}

void ShellBindingTest::openingSubfolderInListMovesAll()
{
    FolderFixture folder;
    folder.makeAll({"sub/", "x.xml"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(*shell.list));
    // The spies are attached after the first move, so they count just what the double click
    // causes.
    QSignalSpy changes(shell.tree, &ShellTreeView::changed);
    QSignalSpy moves(shell.list, &ShellListView::folderChanged);
    QSignalSpy chosen(shell.pathBar, &ShellBreadcrumbEdit::pathChosen);
    QStringList seenInHandler;
    connect(shell.tree, &ShellTreeView::changed, this, [&] { seenInHandler = shell.folders(); });

    QAbstractItemView *view = shell.list->currentView();
    // Row 0 is the folder sub, listed ahead of x.xml.
    doubleClickAt(view->viewport(), view->visualRect(shell.list->model()->index(0, 0)).center());

    QCOMPARE(shell.folders(), three(folder.path("sub")));
    QCOMPARE(changes.count(), 1);
    // The tree raises changed() once it has followed.
    QCOMPARE(seenInHandler.at(1), folder.path("sub"));
    QCOMPARE(moves.count(), 1);
    // The path bar followed without reporting a choice. pathChosen is for input by the user;
    // raised here, it would start another move.
    QCOMPARE(chosen.count(), 0);
}

void ShellBindingTest::backspaceInListMovesAll()
{
    FolderFixture folder;
    folder.makeAll({"sub/"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("sub"));
    QSignalSpy changes(shell.tree, &ShellTreeView::changed);

    // The key goes to the view inside the list, where the focus would be, and leads from sub to
    // its parent.
    QTest::keyClick(shell.list->currentView(), Qt::Key_Backspace);
    QCOMPARE(shell.folders(), three(folder.path()));
    QCOMPARE(changes.count(), 1);
}

void ShellBindingTest::treeChoiceRaisesChangedBeforeListMoves()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a"));
    QStringList seenInHandler;
    int changes = 0;
    connect(shell.tree, &ShellTreeView::changed, this, [&] {
        ++changes;
        seenInHandler = shell.folders();
    });
    QSignalSpy moves(shell.list, &ShellListView::folderChanged);

    const QModelIndex b = shell.tree->folderModel()->indexForPath(folder.path("b"));
    // Scrolls the row into the viewport first, since a click at the position of a hidden row would
    // miss it.
    shell.tree->scrollTo(b);
    QTest::mouseClick(shell.tree->viewport(), Qt::LeftButton, {}, shell.tree->visualRect(b).center());

    QCOMPARE(changes, 1);
    // The order is list, tree, path bar: inside the handler the tree is already on b while the
    // other two still stand on a. They follow after the handler returns.
    QCOMPARE(seenInHandler, (QStringList{folder.path("a"), folder.path("b"), folder.path("a")}));
    QCOMPARE(shell.folders(), three(folder.path("b")));
    QCOMPARE(moves.count(), 1);
}

void ShellBindingTest::treeChoiceOfVanishedFolderGoesBack()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a"));
    // The index is taken while b still exists, so the click below lands on a row whose folder is
    // gone.
    const QModelIndex b = shell.tree->folderModel()->indexForPath(folder.path("b"));
    QVERIFY(folder.remove("b"));

    shell.tree->scrollTo(b);
    QTest::mouseClick(shell.tree->viewport(), Qt::LeftButton, {}, shell.tree->visualRect(b).center());
    // The list cannot enter b, so the tree must return to a and not stay alone on a folder that is
    // missing.
    QCOMPARE(shell.folders(), three(folder.path("a")));
}

void ShellBindingTest::typedPathMovesAll()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/deep/"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a"));
    QStringList seenInHandler;
    int changes = 0;
    connect(shell.tree, &ShellTreeView::changed, this, [&] {
        ++changes;
        seenInHandler = shell.folders();
    });

    typePath(shell.pathBar, folder.path("b/deep"));
    QCOMPARE(shell.folders(), three(folder.path("b/deep")));
    QCOMPARE(changes, 1);
    // Unlike a click in the tree, a typed path has moved all three by the time changed() is
    // raised.
    QCOMPARE(seenInHandler, three(folder.path("b/deep")));
}

void ShellBindingTest::segmentChoiceMovesAll()
{
    FolderFixture folder;
    folder.makeAll({"a/b/"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a/b"));
    QSignalSpy changes(shell.tree, &ShellTreeView::changed);

    QToolButton *segment = nullptr;
    for (QToolButton *button : shell.pathBar->findChildren<QToolButton *>()) {
        // Segment buttons carry their folder in the folderPath property, which picks the right one
        // without relying on its label or position.
        if (button->property("folderPath").toString() == folder.path("a"))
            segment = button;
    }
    // Stops the test here if no button carries that path, since the click below would go through a
    // null pointer.
    QVERIFY(segment);
    segment->click();
    QCOMPARE(shell.folders(), three(folder.path("a")));
    QCOMPARE(changes.count(), 1);
}

void ShellBindingTest::typedNonFolderMovesNothing()
{
    FolderFixture folder;
    folder.makeAll({"a/", "file.xml"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a"));
    QSignalSpy changes(shell.tree, &ShellTreeView::changed);

    // Two kinds of refusal: a path that exists but is a file, then one that does not exist.
    typePath(shell.pathBar, folder.path("file.xml"));
    typePath(shell.pathBar, folder.path("missing"));
    // The editor stays open after a refused path, so the text can be corrected.
    QVERIFY(shell.pathBar->isEditing());
    QCOMPARE(shell.folders(), three(folder.path("a")));
    QCOMPARE(changes.count(), 0);

    // Nor does a non-folder written to the list.
    QVERIFY(!shell.list->setAbsolutePath(folder.path("file.xml")));
    QCOMPARE(shell.folders(), three(folder.path("a")));
    QCOMPARE(changes.count(), 0);
}

void ShellBindingTest::folderChangeKeepsMask()
{
    FolderFixture folder;
    folder.makeAll({"a/", "b/x.xml", "b/y.xml"});
    Shell shell;
    shell.list->setAbsolutePath(folder.path("a"));
    shell.list->setFileMask(QStringLiteral("y.xml"));

    // The tree moves the list to b. The two lines after it name b again through the path bar and
    // the list, as choosing the current folder must not clear the mask either.
    QVERIFY(shell.tree->setAbsolutePath(folder.path("b")));
    typePath(shell.pathBar, folder.path("b"));
    shell.list->setAbsolutePath(folder.path("b"));
    QCOMPARE(shell.list->fileMask(), QStringLiteral("y.xml"));
    QVERIFY(waitLoaded(*shell.list));
    // Folder b holds two files and the mask lets y.xml through, so one row shows that the mask was
    // applied and not merely stored.
    QCOMPARE(shell.list->model()->rowCount(), 1);
}

// The main window resets the mask when the tree's folder changes: the new
// folder is then read once, with that mask.
void ShellBindingTest::maskWrittenInChangedHandlerAppliesToNewFolder()
{
    FolderFixture folder;
    folder.makeAll({"a/x.xml", "b/x.xml", "b/y.txt"});
    Shell shell;
    QVERIFY(shell.show());
    shell.list->setAbsolutePath(folder.path("a"));
    shell.list->setFileMask(QStringLiteral("x.xml"));
    // Runs while the list is still on a, so the new mask is in place before b is read.
    connect(shell.tree, &ShellTreeView::changed, this, [&] { shell.list->setFileMask(QStringLiteral("*.txt")); });

    const QModelIndex b = shell.tree->folderModel()->indexForPath(folder.path("b"));
    shell.tree->scrollTo(b);
    QTest::mouseClick(shell.tree->viewport(), Qt::LeftButton, {}, shell.tree->visualRect(b).center());
    QVERIFY(waitLoaded(*shell.list));
    QCOMPARE(shell.list->absolutePath(), folder.path("b"));
    QCOMPARE(shell.list->model()->rowCount(), 1);
    // The row count alone proves little: the old mask would also leave one row, x.xml. The name
    // shows that the new mask was used.
    QCOMPARE(shell.list->model()->index(0, 0).data().toString(), QStringLiteral("y.txt"));
}

QTEST_MAIN(ShellBindingTest)
#include "tst_shellbinding.moc"
