#pragma once

#include "ui/shell/ShellListEntry.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <vector>

// The order the file list shows its entries in: the list's own order
// (folders first, names in natural order, as the folder is read), or by one
// column, ascending or descending. Folders come before files in every order;
// names and type names compare as Russian readers sort them (case aside,
// numbers by value), sizes by bytes, dates by time; entries equal in the
// column keep the list's own order between them, so the order is total.
class ShellListOrder
{
public:
    enum Key { OwnOrder, ByName, BySize, ByType, ByModified };

    ShellListOrder() = default;
    ShellListOrder(Key key, Qt::SortOrder direction);

    Key key() const { return m_key; }
    Qt::SortOrder direction() const { return m_direction; }
    // Whether new sizes and dates may move an entry.
    bool dependsOnDetails() const { return m_key == BySize || m_key == ByModified; }

    int compare(const ShellListEntry &a, const ShellListEntry &b) const;
    bool precedes(const ShellListEntry &a, const ShellListEntry &b) const { return compare(a, b) < 0; }

    // The permutation that puts the entries in this order: element i is the
    // index in `entries` of the entry that comes i-th.
    std::vector<int> sorted(const ShellListEntries &entries) const;

private:
    QString collated(const ShellListEntry &entry) const;
    int compareKeys(const QCollatorSortKey &keyA, const ShellListEntry &a, const QCollatorSortKey &keyB,
                    const ShellListEntry &b) const;
    int compareDetails(const ShellListEntry &a, const ShellListEntry &b) const;
    int directed(int order) const { return m_direction == Qt::AscendingOrder ? order : -order; }

    Key m_key = OwnOrder;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
    QCollator m_collator;
};
