/*
 * Tests a breadcrumb path bar by operating it as a user would: clicking segment buttons, opening
 * their menus and typing into its line edit. Before each test init() builds a new folder tree and
 * a bar showing a/b, and cleanup() removes both. The helpers find the bar's buttons and line edit
 * among its child widgets, with the folderPath property telling which folder a button stands for.
 * Results are read back through path(), isEditing() and the pathChosen signal, whose count shows
 * whether the user's action was accepted.
 */
#include "FolderFixture.h"

#include "ui/shell/ShellBreadcrumbEdit.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Matches on the full path held in the folderPath property, not on the button's text. The result
// is null when no segment stands for the folder, so pass only folders on the path the bar is
// showing.
QToolButton *segmentOf(const ShellBreadcrumbEdit &bar, const QString &folder)
{
    for (QToolButton *button : bar.findChildren<QToolButton *>()) {
        if (button->property("folderPath").toString() == folder)
            return button;
    }
    return nullptr;
}

// Keeps the order in which findChildren() returns the buttons; the tests rely on it running from
// the root to the current folder. The overflow button has no folderPath and is skipped.
QStringList segmentFolders(const ShellBreadcrumbEdit &bar)
{
    QStringList folders;
    for (QToolButton *button : bar.findChildren<QToolButton *>()) {
        const QString folder = button->property("folderPath").toString();
        if (!folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}

QLineEdit *lineOf(const ShellBreadcrumbEdit &bar)
{
    return bar.findChild<QLineEdit *>();
}

// Types a text into the path line and presses Enter.
void type(ShellBreadcrumbEdit &bar, const QString &text)
{
    // startEditing() puts the current path into the line, so the line is cleared before the text
    // is typed.
    bar.startEditing();
    lineOf(bar)->clear();
    QTest::keyClicks(lineOf(bar), text);
    QTest::keyClick(lineOf(bar), Qt::Key_Return);
}

} // namespace

class ShellBreadcrumbTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void segmentsGoToTheirFolders();
    void segmentListsSubfolders();
    void typedPathGoesThere_data();
    void typedPathGoesThere();
    void typedNonFolderIsRefused_data();
    void typedNonFolderIsRefused();
    void escapeCancels();
    void narrowBarKeepsNearestSegments();
    void ways_into_typing_data();
    void ways_into_typing();

private:
    FolderFixture *m_folder = nullptr;
    // Parent of the bar, so deleting it deletes m_bar as well.
    QWidget *m_host = nullptr;
    ShellBreadcrumbEdit *m_bar = nullptr;
};

// Qt Test calls this before every test function and again for every data row, so no row sees what
// another one did to the bar.
void ShellBreadcrumbTest::init()
{
    m_folder = new FolderFixture;
    // c10 and c9 test the sorting, .hidden and file.xml must stay out of the segment menus, and
    // inner is the target for a relative path.
    m_folder->makeAll({"a/b/", "a/c10/", "a/c9/", "a/.hidden/", "a/file.xml", "a/b/inner/"});
    m_host = new QWidget;
    m_bar = new ShellBreadcrumbEdit(m_host);
    // Wide enough to leave empty space after the segments, which ways_into_typing() clicks on.
    m_bar->resize(2000, 24);
    m_host->resize(2000, 24);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_bar->setPath(m_folder->path("a/b"));
}

void ShellBreadcrumbTest::cleanup()
{
    // Takes the bar along with it, so the bar is gone before the folder it shows.
    delete m_host;
    delete m_folder;
}

void ShellBreadcrumbTest::segmentsGoToTheirFolders()
{
    QCOMPARE(m_bar->height(), 24);
    const QStringList folders = segmentFolders(*m_bar);
    QCOMPARE(folders.first(), QStringLiteral("/"));
    QCOMPARE(folders.last(), m_folder->path("a/b"));
    QVERIFY(folders.contains(m_folder->path("a")));
    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);

    segmentOf(*m_bar, m_folder->path("a"))->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), m_folder->path("a"));
    QCOMPARE(m_bar->path(), m_folder->path("a"));
    // path() is compared straight after the click, but the segments are polled, which lets the bar
    // rebuild its buttons a little later.
    QTRY_COMPARE(segmentFolders(*m_bar).last(), m_folder->path("a"));

    // Setting a path from outside raises nothing.
    m_bar->setPath(m_folder->path("a/b"));
    QCOMPARE(chosen.count(), 1);
}

void ShellBreadcrumbTest::segmentListsSubfolders()
{
    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);
    QMenu *menu = segmentOf(*m_bar, m_folder->path("a"))->menu();
    QVERIFY(menu);
    // Raised by hand so that the menu can fill itself without a popup opening on the screen.
    Q_EMIT menu->aboutToShow();
    QStringList names;
    for (QAction *action : menu->actions())
        names.append(action->text());
    // Natural order puts c9 before c10, where plain text order would not. The hidden folder and
    // the file are left out.
    QCOMPARE(names, (QStringList{"b", "c9", "c10"}));

    menu->actions().at(1)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), m_folder->path("a/c9"));
    QCOMPARE(m_bar->path(), m_folder->path("a/c9"));
}

// Rows are built before init() runs, when the fixture's path is not available, so @ stands for
// that path and the test fills it in.
void ShellBreadcrumbTest::typedPathGoesThere_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full path") << "@a/c10"
                               << "@a/c10";
    QTest::newRow("trailing separator") << "@a/c10/"
                                        << "@a/c10";
    // Resolved against a/b, the folder init() has set, and not against the process's working
    // directory.
    QTest::newRow("relative to the folder shown") << "inner"
                                                  << "@a/b/inner";
    QTest::newRow("parent") << ".."
                            << "@a";
    // A hidden folder can be reached by typing, although the segment menu does not offer it.
    QTest::newRow("hidden folder") << "@a/.hidden"
                                   << "@a/.hidden";
    QTest::newRow("surrounding spaces") << "  @a  "
                                        << "@a";
    QTest::newRow("home") << "~" << QDir::homePath();
    QTest::newRow("root") << "/"
                          << "/";
}

void ShellBreadcrumbTest::typedPathGoesThere()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // "@a/c10" becomes the fixture's path followed by "/a/c10". Rows without @, such as ".." and
    // "~", pass through unchanged.
    typed.replace(QLatin1Char('@'), m_folder->path() + QLatin1Char('/'));
    expected.replace(QLatin1Char('@'), m_folder->path() + QLatin1Char('/'));
    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);

    type(*m_bar, typed);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), expected);
    QCOMPARE(m_bar->path(), expected);
    QVERIFY(!m_bar->isEditing());
}

void ShellBreadcrumbTest::typedNonFolderIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("missing") << "@a/missing";
    QTest::newRow("a file") << "@a/file.xml";
    QTest::newRow("empty") << "";
    QTest::newRow("missing under home") << "~/norvalis-no-such-folder";
}

// A refusal leaves three things in place: the bar's path, the open line and the text as typed. No
// pathChosen is raised.
void ShellBreadcrumbTest::typedNonFolderIsRefused()
{
    QFETCH(QString, typed);
    typed.replace(QLatin1Char('@'), m_folder->path() + QLatin1Char('/'));
    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);

    type(*m_bar, typed);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_bar->path(), m_folder->path("a/b"));
    QVERIFY(m_bar->isEditing());
    QCOMPARE(lineOf(*m_bar)->text(), typed);
    QCOMPARE(lineOf(*m_bar)->palette().color(QPalette::Text), QColor(Qt::red));
    // The red text goes back to normal on the bar's own timer.
    QTRY_VERIFY2_WITH_TIMEOUT(lineOf(*m_bar)->palette().color(QPalette::Text) != QColor(Qt::red),
                              "the refused text stayed red", 10000);
}

void ShellBreadcrumbTest::escapeCancels()
{
    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);
    m_bar->startEditing();
    QCOMPARE(lineOf(*m_bar)->text(), m_folder->path("a/b"));
    // The typed text names an existing folder, so it is Escape and not a refusal that keeps the
    // path at a/b.
    QTest::keyClicks(lineOf(*m_bar), m_folder->path("a"));
    QTest::keyClick(lineOf(*m_bar), Qt::Key_Escape);
    QVERIFY(!m_bar->isEditing());
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_bar->path(), m_folder->path("a/b"));
}

void ShellBreadcrumbTest::narrowBarKeepsNearestSegments()
{
    m_bar->resize(160, 24);
    // Both buttons are looked up after the resize. Segments that do not fit are hidden and not
    // deleted, so the root can still be found.
    QToolButton *root = segmentOf(*m_bar, QStringLiteral("/"));
    QToolButton *last = segmentOf(*m_bar, m_folder->path("a/b"));
    // Polled, since the new width may be laid out later; the checks that follow count on that
    // having happened.
    QTRY_VERIFY2(last->isVisible(), "the last segment is not shown");
    QVERIFY(!root->isVisible());
    QToolButton *overflow = nullptr;
    for (QToolButton *button : m_bar->findChildren<QToolButton *>()) {
        // The overflow button is the one without a folder.
        if (button->property("folderPath").toString().isEmpty())
            overflow = button;
    }
    QVERIFY(overflow && overflow->isVisible());
    Q_EMIT overflow->menu()->aboutToShow();
    // The root is the farthest folder from the current one and comes last in the overflow menu.
    QCOMPARE(overflow->menu()->actions().last()->text(), QStringLiteral("/"));

    QSignalSpy chosen(m_bar, &ShellBreadcrumbEdit::pathChosen);
    overflow->menu()->actions().last()->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(m_bar->path(), QStringLiteral("/"));
}

void ShellBreadcrumbTest::ways_into_typing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("click on the empty area") << "click";
    QTest::newRow("double click") << "double click";
    QTest::newRow("F4") << "F4";
    QTest::newRow("a typed character") << "character";
}

void ShellBreadcrumbTest::ways_into_typing()
{
    QFETCH(QString, way);
    // Clicks go to the widget that holds the segments, as that is what lies under the mouse in the
    // empty area.
    QWidget *bar = segmentOf(*m_bar, m_folder->path("a/b"))->parentWidget();
    // Four pixels from the right edge at half the height, beyond the last segment.
    const QPoint empty(bar->width() - 4, bar->height() / 2);
    QString expected = m_folder->path("a/b");
    if (way == QLatin1String("click")) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, empty);
    } else if (way == QLatin1String("double click")) {
        QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    } else {
        m_bar->setFocus();
        QTest::keyClick(m_bar, way == QLatin1String("F4") ? Qt::Key_F4 : Qt::Key_Slash);
        // The typed slash opens the line and replaces its text, so "/" is expected; the other ways
        // open it with the current path.
        if (way == QLatin1String("character"))
            expected = QStringLiteral("/");
    }
    QVERIFY(m_bar->isEditing());
    QCOMPARE(lineOf(*m_bar)->text(), expected);
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(ShellBreadcrumbTest)
#include "tst_shellbreadcrumb.moc"
