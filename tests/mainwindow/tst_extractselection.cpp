#include "GuiTestMain.h"

#include "app/APPMain.h"
#include "platform/browser/BrowserContext.h"
#include "platform/browser/WebBrowser.h"
#include "platform/shell/ShellListModel.h"
#include "platform/shell/ShellListView.h"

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
    void viewStyleItemsSwitchTheList();

private:
    void write(const QString &name, const QByteArray &title);
    void select(const QString &name, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select);
    bool commandsEnabled() const
    {
        return window->findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled();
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
    write(QStringLiteral("4-notes.txt"), "заметки");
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
    QTRY_VERIFY(!list->isLoading());
}

void ExtractSelectionTest::cleanup()
{
    window.reset();
}

void ExtractSelectionTest::select(const QString &name, QItemSelectionModel::SelectionFlags how)
{
    ShellListView *list = window->fileList();
    QTRY_VERIFY2(list->model()->rowOf(name) >= 0, qPrintable(name));
    const int row = list->model()->rowOf(name);
    list->selectionModel()->select(list->model()->index(row, 0), how | QItemSelectionModel::Rows);
}

void ExtractSelectionTest::topmostSelectedItemDecides_data()
{
    QTest::addColumn<QStringList>("selection"); // in the order the user picks them
    QTest::addColumn<QString>("shown");         // the file name the view ends on, or empty
    QTest::newRow("one extract") << QStringList{"3-third.xml"} << "3-third.xml";
    QTest::newRow("capital extension") << QStringList{"2-capital.XML"} << "2-capital.XML";
    QTest::newRow("added above shows the added one") << QStringList{"3-third.xml", "1-first.xml"} << "1-first.xml";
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
        select(name);
        if (complete.isEmpty())
            complete.wait(shown.isEmpty() ? 500 : 30000);
        QTRY_VERIFY(window->documentView()->ReadyState() == WebBrowser::Complete || shown.isEmpty());
    }
    const QString path = window->documentView()->documentUrl().path();
    if (shown.isEmpty()) {
        QVERIFY(complete.isEmpty());
        QVERIFY(!commandsEnabled());
    } else {
        QTRY_VERIFY(commandsEnabled());
        QCOMPARE(path.section(QLatin1Char('/'), -1), shown);
    }
}

void ExtractSelectionTest::addingBelowLoadsTheTopmostAgain()
{
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    select(QStringLiteral("1-first.xml"));
    QVERIFY(complete.wait(30000));
    QVERIFY(commandsEnabled());
    select(QStringLiteral("3-third.xml"));
    QVERIFY(!commandsEnabled()); // the first file loads again
    QVERIFY(complete.wait(30000));
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->documentUrl().path(), QStringLiteral("/1-first.xml"));
}

void ExtractSelectionTest::removingItemsNeverChangesTheView()
{
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    select(QStringLiteral("1-first.xml"));
    select(QStringLiteral("3-third.xml"));
    QTRY_COMPARE(complete.count(), 1);
    QTRY_VERIFY(commandsEnabled());
    complete.clear();
    select(QStringLiteral("1-first.xml"), QItemSelectionModel::Deselect);
    select(QStringLiteral("3-third.xml"), QItemSelectionModel::Deselect);
    QVERIFY(!complete.wait(500));
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->documentUrl().path(), QStringLiteral("/1-first.xml"));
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
    for (const auto &entry : items) {
        auto *action = window->findChild<QAction *>(QLatin1String(entry.item));
        QVERIFY2(action, entry.item);
        action->trigger();
        QCOMPARE(window->fileList()->viewStyle(), entry.style);
    }
}

NORVALIS_GUI_TEST_MAIN(ExtractSelectionTest)
#include "tst_extractselection.moc"
