/*
 * Checks that the shell list keeps its rows in the order of the chosen column, whether the order
 * is asked for in code or by header clicks. The tests build a folder on disk, point a
 * ShellListView at it and wait with waitLoaded, since rows arrive after setAbsolutePath has
 * returned. Tests that watch the loading connect to the model's signals before they set the path,
 * or the first batches would be missed. Expected orders come from fixed lists, from the bytes
 * written or from a separate collator, not from the list's own comparison.
 */
#include "FolderFixture.h"
#include "ShellTestInput.h"

#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QCollator>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Sets the time a file or folder was last changed.
bool setModified(const QString &path, const QDate &date)
{
    // Noon UTC keeps the calendar day the same in local time for zones up to eleven hours either
    // side, so a date column in local time still shows the given day.
    const qint64 seconds = QDateTime(date, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    // utimensat takes the access time first and the modification time second; both get the same
    // moment.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// One item of the sorting fixture: its name (a folder ends in "/"), bytes
// and date. The sizes and dates sort otherwise as text than as numbers
// ("10 КБ" before "2 КБ", "01.03.2023" before "31.12.2019"), and two pairs of
// files show the same kilobytes with different bytes.
struct Item
{
    const char *name;
    // Folders carry 0 here, as they have no content to write.
    int bytes;
    QDate modified;
};

// Upper and lower case are mixed and numbers of one and two digits stand side by side, so a plain
// comparison of characters gives a wrong order. "Елка", "Ёлка" and "Ель" tell the list's own place
// for "ё" from the Russian one.
const Item kItems[] = {
    {"Папка 10/", 0, QDate(2018, 1, 1)},      {"папка 9/", 0, QDate(2025, 1, 1)},
    {"дом 10.xml", 900, QDate(2020, 1, 10)},  {"Дом 3.xml", 10000, QDate(2024, 6, 5)},
    {"дом 2.xml", 2000, QDate(2019, 12, 31)}, {"Ёлка.xml", 1500, QDate(2023, 3, 1)},
    {"Елка.xml", 50, QDate(2022, 7, 15)},     {"Ель.zip", 3000, QDate(2021, 2, 28)},
};

void makeItems(const FolderFixture &folder)
{
    for (const Item &item : kItems) {
        // The time is set only after the content is written, because writing would move it to the
        // present.
        const QString path = folder.make(QString::fromUtf8(item.name), QByteArray(item.bytes, 'x'));
        QVERIFY2(setModified(path, item.modified), item.name);
    }
}

// Gives a point in the coordinates of the header's viewport, with sideways scrolling already
// counted in. A section at 200 that is 100 wide gives x = 250, well away from the edges, where a
// press would resize the section instead of sorting.
QPoint headerCentre(const QHeaderView *header, int section)
{
    return {header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2};
}

// Whether the names come in the order of a Russian reader, for files after
// folders: independent of the list's own comparison.
bool inRussianOrder(const ShellListView &list, Qt::SortOrder order)
{
    // Numeric mode puts "Выписка 9" before "Выписка 10"; as plain text the "1" would come first.
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const ShellListModel *model = list.model();
    // Comparing each row with the one above is enough to prove the whole order. A list of no rows
    // or one row counts as sorted.
    for (int row = 1; row < model->rowCount(); ++row) {
        // At a border between the two kinds the names are not compared. A folder below a file
        // fails at once, in either sort direction, so a list that passes has one such border at
        // most.
        if (model->isDir(row - 1) != model->isDir(row)) {
            if (model->isDir(row))
                return false;
            continue;
        }
        const int compared =
            collator.compare(model->index(row - 1, 0).data().toString(), model->index(row, 0).data().toString());
        // Equal names pass in both directions; only a pair that stands the wrong way round fails.
        if (order == Qt::AscendingOrder ? compared > 0 : compared < 0)
            return false;
    }
    return true;
}

// The kilobytes each row shows, top to bottom.
QVector<int> listedKilobytes(const ShellListView &list)
{
    // Takes the number before the first space, so "10 КБ" gives 10. Text that is not a number, an
    // empty cell included, gives 0 through toInt.
    QVector<int> sizes;
    const ShellListModel *model = list.model();
    for (int row = 0; row < model->rowCount(); ++row)
        sizes.append(
            model->index(row, ShellListModel::SizeColumn).data().toString().section(QLatin1Char(' '), 0, 0).toInt());
    return sizes;
}

} // namespace

// Sorting the file list by a column: the orders themselves, the header that
// asks for them, and the order holding while the folder arrives and changes.
class ShellListOrderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with columnOrders by the "_data" ending and runs that test once for
    // each row added here.
    void columnOrders_data();
    void columnOrders();
    void headerClicksSortAndTurnTheOrder();
    void orderHoldsWhileRowsArrive();
    void orderHoldsWhileSizesArrive();
    void orderHoldsOnChangesAndNewMask();
    void resortKeepsSelectionAndCurrent();
    void newOrderKeepsTheCurrentItemInSight();
};

// Column -1 stands for the list's own order. In the rows for size and type the folders stay in
// ascending name order even when the files are turned round; by name and by date the folders turn
// too.
void ShellListOrderTest::columnOrders_data()
{
    QTest::addColumn<int>("column");
    // The direction travels as an int, and columnOrders casts it back to Qt::SortOrder.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    const int ascending = Qt::AscendingOrder;
    const int descending = Qt::DescendingOrder;

    // The list's own order, as before any click: "ё" after all other letters.
    QTest::newRow("own order") << -1 << ascending << QStringList{"папка 9",    "Папка 10", "дом 2.xml", "Дом 3.xml",
                                                                 "дом 10.xml", "Елка.xml", "Ель.zip",   "Ёлка.xml"};
    // Here "ё" ranks as a variant of "е": "Ёлка" follows "Елка" directly and comes before "Ель",
    // because "к" precedes "ь".
    QTest::newRow("name ascending") << int(ShellListModel::NameColumn) << ascending
                                    << QStringList{"папка 9",    "Папка 10", "дом 2.xml", "Дом 3.xml",
                                                   "дом 10.xml", "Елка.xml", "Ёлка.xml",  "Ель.zip"};
    QTest::newRow("name descending") << int(ShellListModel::NameColumn) << descending
                                     << QStringList{"Папка 10", "папка 9",    "Ель.zip",   "Ёлка.xml",
                                                    "Елка.xml", "дом 10.xml", "Дом 3.xml", "дом 2.xml"};
    // "Елка.xml" with 50 bytes must precede "дом 10.xml" with 900, and "Ёлка.xml" with 1500 must
    // precede "дом 2.xml" with 2000. Each pair shows the same kilobytes, so only a comparison by
    // bytes gets them right.
    QTest::newRow("size ascending") << int(ShellListModel::SizeColumn) << ascending
                                    << QStringList{"папка 9",  "Папка 10",  "Елка.xml", "дом 10.xml",
                                                   "Ёлка.xml", "дом 2.xml", "Ель.zip",  "Дом 3.xml"};
    QTest::newRow("size descending") << int(ShellListModel::SizeColumn) << descending
                                     << QStringList{"папка 9",   "Папка 10", "Дом 3.xml",  "Ель.zip",
                                                    "дом 2.xml", "Ёлка.xml", "дом 10.xml", "Елка.xml"};
    QTest::newRow("type ascending") << int(ShellListModel::TypeColumn) << ascending
                                    << QStringList{"папка 9",    "Папка 10", "дом 2.xml", "Дом 3.xml",
                                                   "дом 10.xml", "Елка.xml", "Ёлка.xml",  "Ель.zip"};
    // Only the types are turned round, so the zip comes first. Files of one type keep the
    // ascending name order: "дом 2", "Дом 3", "дом 10".
    QTest::newRow("type descending") << int(ShellListModel::TypeColumn) << descending
                                     << QStringList{"папка 9",   "Папка 10",   "Ель.zip",  "дом 2.xml",
                                                    "Дом 3.xml", "дом 10.xml", "Елка.xml", "Ёлка.xml"};
    QTest::newRow("date ascending") << int(ShellListModel::ModifiedColumn) << ascending
                                    << QStringList{"Папка 10", "папка 9",  "дом 2.xml", "дом 10.xml",
                                                   "Ель.zip",  "Елка.xml", "Ёлка.xml",  "Дом 3.xml"};
    QTest::newRow("date descending") << int(ShellListModel::ModifiedColumn) << descending
                                     << QStringList{"папка 9",  "Папка 10", "Дом 3.xml",  "Ёлка.xml",
                                                    "Елка.xml", "Ель.zip",  "дом 10.xml", "дом 2.xml"};
}

void ShellListOrderTest::columnOrders()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    FolderFixture folder;
    makeItems(folder);
    ShellListView list;
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));

    // Sorted once the folder is in, and sorted before it is read.
    list.sortByColumn(column, Qt::SortOrder(order));
    // Compared without waiting, so the rows have to be in place when sortByColumn returns.
    QCOMPARE(listedNames(list), expected);
    QCOMPARE(list.sortColumn(), column);
    ShellListView sortedFirst;
    sortedFirst.sortByColumn(column, Qt::SortOrder(order));
    sortedFirst.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(sortedFirst));
    QCOMPARE(listedNames(sortedFirst), expected);
}

// The window has to be shown, since the clicks are aimed by the header's real geometry.
void ShellListOrderTest::headerClicksSortAndTurnTheOrder()
{
    FolderFixture folder;
    makeItems(folder);
    ShellListView list;
    list.resize(700, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    // The cast succeeds only while the list shows its table; another kind of view would have no
    // header to click.
    auto *table = qobject_cast<QTreeView *>(list.currentView());
    QVERIFY(table);
    QHeaderView *header = table->header();
    // No column's indicator in the list's own order.
    QCOMPARE(header->sortIndicatorSection(), -1);
    QCOMPARE(list.sortColumn(), -1);

    // The steps build on each other and their order matters. A first click on a column sorts
    // ascending, another click on the same column turns the order, and a click on a different
    // column starts ascending again.
    const struct
    {
        int section;
        Qt::SortOrder order;
        const char *first; // the first file after the folders
    } clicks[] = {{ShellListModel::SizeColumn, Qt::AscendingOrder, "Елка.xml"},
                  {ShellListModel::SizeColumn, Qt::DescendingOrder, "Дом 3.xml"},
                  {ShellListModel::SizeColumn, Qt::AscendingOrder, "Елка.xml"},
                  {ShellListModel::NameColumn, Qt::AscendingOrder, "дом 2.xml"},
                  {ShellListModel::NameColumn, Qt::DescendingOrder, "Ель.zip"},
                  {ShellListModel::ModifiedColumn, Qt::AscendingOrder, "дом 2.xml"}};
    for (const auto &click : clicks) {
        // The click goes to the viewport, which is the widget that takes a header's mouse events.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerCentre(header, click.section));
        QCOMPARE(list.sortColumn(), click.section);
        QCOMPARE(list.sortOrder(), click.order);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), click.section);
        QCOMPARE(header->sortIndicatorOrder(), click.order);
        // Rows 0 and 1 are the two folders, so row 2 is the first file.
        QCOMPARE(listedNames(list).at(2), QString::fromUtf8(click.first));
    }
}

// A big folder arrives in batches: after every batch the rows are in the
// order asked for, not only once all are in.
void ShellListOrderTest::orderHoldsWhileRowsArrive()
{
    FolderFixture folder;
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        folder.make(QStringLiteral("Выписка %1.xml").arg(i));
    // Made last and of the other kind, the two folders still have to end up above the 5000 files.
    folder.makeAll({"zz/", "Ё/"});
    ShellListView list;
    list.sortByColumn(ShellListModel::NameColumn, Qt::DescendingOrder);
    int checks = 0;
    bool held = true;
    const auto check = [&] {
        ++checks;
        // Once false, the flag stays false, and the short circuit spares the comparison of
        // thousands of rows on later signals.
        held = held && inRussianOrder(list, Qt::DescendingOrder);
    };
    // The check runs inside the signal, so it sees the rows just as that batch left them, before a
    // later one could repair the order.
    connect(list.model(), &QAbstractItemModel::rowsInserted, this, check);
    connect(list.model(), &QAbstractItemModel::layoutChanged, this, check);

    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    // Without this the test would prove nothing if the rows came in one go.
    QVERIFY2(checks > 2, "the folder did not arrive in several batches");
    QVERIFY2(held, "the rows were out of order while the folder arrived");
    const QStringList names = listedNames(list);
    QCOMPARE(names.size(), count + 2);
    // The numbers count as numbers: as text, "Выписка 999.xml" would come before "Выписка
    // 4999.xml".
    QCOMPARE(names.mid(0, 4), (QStringList{"zz", "Ё", "Выписка 4999.xml", "Выписка 4998.xml"}));
    QCOMPARE(names.last(), QStringLiteral("Выписка 0.xml"));
}

// Sizes come after the names: each batch of them moves its rows to their
// places at once.
void ShellListOrderTest::orderHoldsWhileSizesArrive()
{
    FolderFixture folder;
    const int count = 3000;
    QVector<int> bytes;
    for (int i = 0; i < count; ++i) {
        // 7919 and 3000 share no factor, so the remainders run through 0 to 2999 once each in a
        // scattered order, and no two files have the same size. For i = 1 the remainder is 1919
        // and the size 13433 bytes; the largest size is 20993.
        bytes.append((i * 7919) % count * 7);
        folder.make(QStringLiteral("e%1.xml").arg(i), QByteArray(bytes.last(), 'x'));
    }
    ShellListView list;
    list.sortByColumn(ShellListModel::SizeColumn, Qt::DescendingOrder);
    int checks = 0;
    bool held = true;
    connect(list.model(), &QAbstractItemModel::layoutChanged, this, [&] {
        ++checks;
        const QVector<int> sizes = listedKilobytes(list);
        // Read from the bottom up the sizes must not fall, which is descending order from the top.
        // Equal neighbours pass, as many files share a kilobyte figure.
        held = held && std::is_sorted(sizes.rbegin(), sizes.rend());
    });
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QVERIFY2(checks > 0, "no row moved when the sizes arrived");
    QVERIFY2(held, "the rows were out of order while the sizes arrived");
    // The kilobytes hide the order within one figure, so the final check uses exact bytes. As the
    // sizes are distinct, just one order of the rows can pass.
    std::sort(bytes.begin(), bytes.end(), std::greater<int>());
    const ShellListModel *model = list.model();
    for (int row = 0; row < count; ++row)
        QCOMPARE(QFileInfo(model->filePath(row)).size(), qint64(bytes[row]));
}

// Files that appear, grow or go, a refresh and another mask: the rows stay
// in the column's order.
void ShellListOrderTest::orderHoldsOnChangesAndNewMask()
{
    FolderFixture folder;
    folder.make("b.xml", QByteArray(3000, 'x'));
    folder.make("c.xml", QByteArray(1000, 'x'));
    // The largest file, yet missing from the first lists because the mask in force at the start
    // leaves out .txt. It has to take the top row once the mask admits it.
    folder.make("d.txt", QByteArray(5000, 'x'));
    ShellListView list;
    list.sortByColumn(ShellListModel::SizeColumn, Qt::DescendingOrder);
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    QCOMPARE(listedNames(list), (QStringList{"b.xml", "c.xml"}));

    // With 2000 bytes the new file belongs between 3000 and 1000, so adding it at the end or by
    // name would fail. No refresh is called: the list has to notice it by itself.
    folder.make("a.xml", QByteArray(2000, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"b.xml", "a.xml", "c.xml"}), kDiskTimeoutMs);
    // Growing a file does not change the folder: F5 reads it again.
    folder.make("c.xml", QByteArray(4000, 'x'));
    list.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"c.xml", "b.xml", "a.xml"}), kDiskTimeoutMs);
    QVERIFY(folder.remove("b.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(list), (QStringList{"c.xml", "a.xml"}), kDiskTimeoutMs);

    list.setFileMask(QStringLiteral("*.xml;*.txt"));
    QVERIFY(waitLoaded(list));
    // The new mask reads the folder again, and the order by size must outlive that: 5000, 4000,
    // 2000 bytes.
    QCOMPARE(listedNames(list), (QStringList{"d.txt", "c.xml", "a.xml"}));
    QCOMPARE(list.sortColumn(), int(ShellListModel::SizeColumn));
}

// A new order moves the selected rows with it and tells of no selection
// change; the topmost selected path is the topmost selected row on screen.
void ShellListOrderTest::resortKeepsSelectionAndCurrent()
{
    FolderFixture folder;
    makeItems(folder);
    ShellListView list;
    list.resize(700, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    ShellListModel *model = list.model();
    selectOnly(list, QStringLiteral("дом 2.xml"));
    list.selectionModel()->select(model->index(model->rowOf(QStringLiteral("Ёлка.xml")), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current item without touching the selection, so both rows stay selected.
    list.selectionModel()->setCurrentIndex(model->index(model->rowOf(QStringLiteral("Ёлка.xml")), 0),
                                           QItemSelectionModel::NoUpdate);
    QCOMPARE(list.SelectedFilePaths(), (QStringList{folder.path("дом 2.xml"), folder.path("Ёлка.xml")}));
    // Created after the selection is set up, so that only signals raised by sorting are counted.
    QSignalSpy selections(&list, &ShellListView::selectItem);

    // The expected top follows from the fixture: by size "Ёлка.xml" with 1500 bytes precedes "дом
    // 2.xml" with 2000, while by date 2019 precedes 2023.
    const struct
    {
        int column;
        Qt::SortOrder order;
        const char *top;
    } orders[] = {{ShellListModel::NameColumn, Qt::DescendingOrder, "Ёлка.xml"},
                  {ShellListModel::SizeColumn, Qt::AscendingOrder, "Ёлка.xml"},
                  {ShellListModel::ModifiedColumn, Qt::AscendingOrder, "дом 2.xml"},
                  {-1, Qt::AscendingOrder, "дом 2.xml"}};
    for (const auto &order : orders) {
        list.sortByColumn(order.column, order.order);
        const QStringList selected = list.SelectedFilePaths();
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.first(), folder.path(QString::fromUtf8(order.top)));
        // The rows are looked up by name after each sort, because a plain QModelIndex from before
        // would point to the old row.
        const QModelIndex top = model->index(model->rowOf(QFileInfo(selected.first()).fileName()), 0);
        const QModelIndex bottom = model->index(model->rowOf(QFileInfo(selected.last()).fileName()), 0);
        QVERIFY(list.currentView()->visualRect(top).top() < list.currentView()->visualRect(bottom).top());
        QCOMPARE(list.selectionModel()->currentIndex().data().toString(), QStringLiteral("Ёлка.xml"));
    }
    QCOMPARE(selections.count(), 0);
}

// With 300 files in a window 300 pixels high the current item starts at the far end, and the
// descending order carries it to row 0. The view has to scroll after it.
void ShellListOrderTest::newOrderKeepsTheCurrentItemInSight()
{
    FolderFixture folder;
    for (int i = 0; i < 300; ++i)
        folder.make(QStringLiteral("e%1.xml").arg(i));
    ShellListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setAbsolutePath(folder.path());
    QVERIFY(waitLoaded(list));
    ShellListModel *model = list.model();
    const QModelIndex last = model->index(model->rowOf(QStringLiteral("e299.xml")), 0);
    list.selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Brings the item into sight before the sort, so the test starts from the state it wants kept.
    list.currentView()->scrollTo(last);

    list.sortByColumn(ShellListModel::NameColumn, Qt::DescendingOrder);
    const QModelIndex current = list.selectionModel()->currentIndex();
    QCOMPARE(current.row(), 0);
    // Both rectangles are in viewport coordinates. A partly visible row passes.
    QVERIFY2(list.currentView()->viewport()->rect().intersects(list.currentView()->visualRect(current)),
             "the current item went out of sight");
}

// The test class is declared in a source file, so the moc output has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(ShellListOrderTest)
#include "tst_shelllistorder.moc"
