/*
 * Ranks entries in three steps: folders ahead of files, then the column's value in the chosen
 * direction, then the listing's own order for ties. A single comparison collates the texts
 * directly, while sorting a whole listing by name or type goes through collation keys made
 * beforehand. Both routes must rank alike, because the list model searches with one the rows it
 * arranged with the other.
 */
#include "ui/shell/ShellListOrder.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

int compareNumbers(qint64 a, qint64 b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int kindOrder(const ShellListEntry &a, const ShellListEntry &b)
{
    return a.isDir == b.isDir ? 0 : a.isDir ? -1 : 1;
}

} // namespace

ShellListOrder::ShellListOrder(Key key, Qt::SortOrder direction)
    : m_key(key), m_direction(direction), m_collator(QLocale(QLocale::Russian, QLocale::Russia))
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

QString ShellListOrder::collated(const ShellListEntry &entry) const
{
    return m_key == ByType ? entry.typeName() : entry.name;
}

int ShellListOrder::compareDetails(const ShellListEntry &a, const ShellListEntry &b) const
{
    switch (m_key) {
    case BySize:
        return directed(compareNumbers(a.size, b.size));
    case ByModified:
        return directed(compareNumbers(a.modified, b.modified));
    // The own order has no column value, so every pair ties here and compare() falls through to
    // its last step.
    default:
        return 0;
    }
}

int ShellListOrder::compare(const ShellListEntry &a, const ShellListEntry &b) const
{
    // Kind is settled before directed() can turn the result round, which keeps folders on top when
    // descending.
    if (const int kind = kindOrder(a, b))
        return kind;
    int order = 0;
    if (m_key == ByName || m_key == ByType)
        order = directed(m_collator.compare(collated(a), collated(b)));
    else
        order = compareDetails(a, b);
    // The tie rule is not reversed: in descending order two files of equal size still stand in
    // ascending name order.
    return order != 0 ? order : ShellListEntry::compare(a, b);
}

int ShellListOrder::compareKeys(const QCollatorSortKey &keyA, const ShellListEntry &a, const QCollatorSortKey &keyB,
                                const ShellListEntry &b) const
{
    if (const int kind = kindOrder(a, b))
        return kind;
    const int order = directed(keyA.compare(keyB));
    return order != 0 ? order : ShellListEntry::compare(a, b);
}

// Names are turned into collation keys once each: comparing those is much
// cheaper than collating the names again for every comparison.
std::vector<int> ShellListOrder::sorted(const ShellListEntries &entries) const
{
    std::vector<int> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    if (m_key != ByName && m_key != ByType) {
        std::sort(order.begin(), order.end(), [&](int a, int b) { return precedes(entries[a], entries[b]); });
        return order;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(entries.size()));
    for (const ShellListEntry &entry : entries)
        keys.push_back(m_collator.sortKey(collated(entry)));
    // Here a and b are indexes into entries, not positions in order, so keys has to stay parallel
    // to entries.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return compareKeys(keys[size_t(a)], entries[a], keys[size_t(b)], entries[b]) < 0; });
    return order;
}
