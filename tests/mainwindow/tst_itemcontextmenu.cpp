/*
 * Checks what the file list's context menu does with the paths it was built for: opening them,
 * with a question first when there are more than ten, and handing them on for the summary table.
 * The menu actions are triggered directly. Message boxes are answered by a handler queued
 * beforehand, and the addresses opened are read from a collector that is made afresh for each
 * test, so its count starts at zero.
 */
#include "OpenedUrls.h"
#include "ModalAnswerer.h"

#include "ui/shell/ItemContextMenu.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <QUrl>

// "Открыть" of the list's context menu: a few items open at once, many only
// once the user has agreed, "No" being the default answer.
class ItemContextMenuTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void openAsksBeforeOpeningMany_data();
    void openAsksBeforeOpeningMany();
    void summaryTableItemPassesThePaths();

private:
    std::unique_ptr<OpenedUrls> m_opened;
};

void ItemContextMenuTest::init()
{
    m_opened = std::make_unique<OpenedUrls>();
}

void ItemContextMenuTest::cleanup()
{
    m_opened.reset();
}

void ItemContextMenuTest::openAsksBeforeOpeningMany_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<int>("opened");
    QTest::newRow("one file") << 1 << "" << 1;
    QTest::newRow("ten files") << 10 << "" << 10;
    // Eleven is the first count that brings up the question; ten still open without one.
    QTest::newRow("eleven files, yes") << 11 << "yes" << 11;
    QTest::newRow("eleven files, no") << 11 << "no" << 0;
    QTest::newRow("five hundred files, Enter") << 500 << "enter" << 0;
    QTest::newRow("five hundred files, closed") << 500 << "close" << 0;
}

void ItemContextMenuTest::openAsksBeforeOpeningMany()
{
    QFETCH(int, count);
    QFETCH(QString, answer);
    QFETCH(int, opened);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/home/user/Выписки/%1.xml").arg(i);
    QWidget owner;
    ItemContextMenu menu(paths, &owner);
    auto *open = menu.findChild<QAction *>(QStringLiteral("itemOpen"));
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("Открыть"));

    ModalAnswerer answerer;
    QString defaultButton;
    // Queued before the trigger, because the message box blocks inside it until answered. With ten
    // files or fewer no box appears and the handler is not run.
    answerer.enqueue([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            // A window of another kind is closed to let the trigger return; the check of what was
            // seen then fails on its entry.
            modal->close();
            return;
        }
        defaultButton = box->defaultButton() == box->button(QMessageBox::No) ? "no" : "other";
        if (answer == QLatin1String("yes"))
            box->button(QMessageBox::Yes)->click();
        else if (answer == QLatin1String("no"))
            box->button(QMessageBox::No)->click();
        else if (answer == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->close();
    });
    open->trigger();

    QCOMPARE(m_opened->urls().size(), opened);
    // Either all of the paths are opened or none. The last one is compared only when there is one,
    // since last() needs a non-empty list.
    if (opened)
        QCOMPARE(m_opened->urls().last(), QUrl::fromLocalFile(paths.last()));
    if (answer.isEmpty()) {
        QVERIFY(answerer.seen().isEmpty());
        return;
    }
    QCOMPARE(answerer.seen(),
             QStringList{QStringLiteral("QMessageBox: Количество открываемых файлов: %1\nОткрыть их все?").arg(count)});
    QCOMPARE(defaultButton, QStringLiteral("no"));
}

// "Сводная таблица…" hands the menu's paths (files and folders alike) to the window.
void ItemContextMenuTest::summaryTableItemPassesThePaths()
{
    const QStringList paths{QStringLiteral("/home/user/Выписки/a.xml"), QStringLiteral("/home/user/Выписки/2024")};
    QWidget owner;
    ItemContextMenu menu(paths, &owner);
    auto *table = menu.findChild<QAction *>(QStringLiteral("itemSummaryTable"));
    QVERIFY(table);
    QCOMPARE(table->text(), QStringLiteral("Сводная таблица…"));
    QCOMPARE(menu.actions().last(), table);
    QSignalSpy requested(&menu, &ItemContextMenu::summaryTableRequested);
    table->trigger();
    QCOMPARE(requested.count(), 1);
    // The first argument of the first signal: the whole list in its original order, the folder
    // 2024 included.
    QCOMPARE(requested.first().first().toStringList(), paths);
    QVERIFY(m_opened->urls().isEmpty());
}

QTEST_MAIN(ItemContextMenuTest)
#include "tst_itemcontextmenu.moc"
