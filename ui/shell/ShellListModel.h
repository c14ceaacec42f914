#pragma once

#include "ui/shell/ShellListEntry.h"
#include "ui/shell/ShellListOrder.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include <deque>
#include <vector>

// The rows of the file list: the entries of one folder, in the list's own
// order or sorted by a column. Changes are queued and applied for a bounded
// time per turn of the event loop, so that a folder of many thousand items
// never blocks the window; a change to an already listed folder is applied as
// the difference, which keeps the selection of the items that stay. In a
// column's order each arriving or changed entry takes its place at once, and a
// new order moves the rows as one change of layout, which keeps the selection
// and the current item.
class ShellListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };
    enum Role { FilePathRole = Qt::UserRole + 1, IsDirRole };

    explicit ShellListModel(QObject *parent = nullptr);

    // Empties the list and makes it stand for another folder.
    void reset(const QString &folder);
    // Queues entries that follow all listed and queued ones.
    void append(const ShellListEntries &entries);
    // Queues new sizes and dates for the entries from row first on.
    void updateDetails(int first, const ShellListEntries &entries);
    // Queues the changes that turn the list into this complete listing.
    void replace(const ShellListEntries &entries);
    bool isSettled() const { return m_pending.empty(); }

    // Rows in that column's order; a column out of range brings back the
    // list's own order. The order holds for every folder shown after.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The column sorted by, -1 in the list's own order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_order.direction(); }

    QString folder() const { return m_folder; }
    QString filePath(int row) const;
    bool isDir(int row) const { return m_rows.at(row).isDir; }
    int rowOf(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // Every queued change has been applied.
    void settled();

private:
    // Rows are counted in the listing's own order; the entries say which ones
    // the change is about in any order.
    struct Change
    {
        enum Kind { Insert, Remove, Update } kind;
        int row;
        int count;
        ShellListEntries entries;  // inserted, removed, or with their new details
        ShellListEntries previous; // of an update: the entries as they were
    };

    void queue(Change::Kind kind, int row, const ShellListEntry &entry, const ShellListEntry *previous = nullptr);
    void applyPending();
    void apply(const Change &change);
    void applyInOwnOrder(const Change &change);
    void insertSorted(const ShellListEntries &entries);
    void insertBlock(int row, const ShellListEntries &entries);
    void removeSorted(const ShellListEntries &entries);
    void updateSorted(const ShellListEntries &previous, const ShellListEntries &entries);
    int shownRowOf(const ShellListEntry &entry, int near) const;
    void moveIntoOrder(const std::vector<int> &rows);
    void rearrange(const std::vector<int> &order);
    QString sizeText(const ShellListEntry &entry) const;

    QString m_folder;
    ShellListEntries m_rows;    // shown, in m_order
    ShellListEntries m_planned; // as it will be once the queue is applied, in the own order
    ShellListOrder m_order;
    int m_sortColumn = -1;
    std::deque<Change> m_pending;
    QTimer m_applyTimer;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};
