#pragma once

#include "ui/shell/ShellListEntry.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include <deque>

// The rows of the file list: the entries of one folder in the list's order.
// Changes are queued and applied for a bounded time per turn of the event
// loop, so that a folder of many thousand items never blocks the
// window; a change to an already listed folder is applied as the difference,
// which keeps the selection of the items that stay.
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
    struct Change
    {
        enum Kind { Insert, Remove, Update } kind;
        int row;
        int count;
        ShellListEntries entries;
    };

    void queue(Change::Kind kind, int row, const ShellListEntry *entry);
    void applyPending();
    void apply(const Change &change);
    QString typeName(const ShellListEntry &entry) const;
    QString sizeText(const ShellListEntry &entry) const;

    QString m_folder;
    ShellListEntries m_rows;    // shown
    ShellListEntries m_planned; // as it will be once the queue is applied
    std::deque<Change> m_pending;
    QTimer m_applyTimer;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};
