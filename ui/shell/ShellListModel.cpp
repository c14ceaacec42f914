#include "ui/shell/ShellListModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

// Queued changes are applied for this long in one turn of the event loop; one
// change holds at most so many rows, which bounds the time it takes.
constexpr qint64 kTurnNanoseconds = 10'000'000;
constexpr int kRowsPerChange = 2000;
// Entries that arrive scattered over more places than this in a sorted list
// come in at its end and then move to their places as one change of layout.
constexpr int kInsertPlaces = 32;

ShellListOrder::Key keyOfColumn(int column)
{
    switch (column) {
    case ShellListModel::NameColumn:
        return ShellListOrder::ByName;
    case ShellListModel::SizeColumn:
        return ShellListOrder::BySize;
    case ShellListModel::TypeColumn:
        return ShellListOrder::ByType;
    case ShellListModel::ModifiedColumn:
        return ShellListOrder::ByModified;
    }
    return ShellListOrder::OwnOrder;
}

} // namespace

ShellListModel::ShellListModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_applyTimer.setSingleShot(true);
    m_applyTimer.setInterval(0);
    connect(&m_applyTimer, &QTimer::timeout, this, &ShellListModel::applyPending);
    const QFileIconProvider icons;
    m_folderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    m_fileIcon = icons.icon(QAbstractFileIconProvider::File);
}

void ShellListModel::reset(const QString &folder)
{
    beginResetModel();
    m_folder = folder;
    m_rows.clear();
    m_planned.clear();
    m_pending.clear();
    m_applyTimer.stop();
    endResetModel();
}

void ShellListModel::append(const ShellListEntries &entries)
{
    for (const ShellListEntry &entry : entries) {
        queue(Change::Insert, int(m_planned.size()), entry);
        m_planned.append(entry);
    }
    if (!m_pending.empty())
        m_applyTimer.start();
}

void ShellListModel::updateDetails(int first, const ShellListEntries &entries)
{
    for (int i = 0; i < entries.size() && first + i < m_planned.size(); ++i) {
        queue(Change::Update, first + i, entries[i], &m_planned[first + i]);
        m_planned[first + i] = entries[i];
    }
    if (!m_pending.empty())
        m_applyTimer.start();
}

void ShellListModel::replace(const ShellListEntries &entries)
{
    // Both listings are in the list's order: walk them side by side.
    qsizetype i = 0;
    qsizetype j = 0;
    int row = 0;
    while (i < m_planned.size() || j < entries.size()) {
        const int order = i == m_planned.size() ? 1
                          : j == entries.size() ? -1
                                                : ShellListEntry::compare(m_planned[i], entries[j]);
        if (order < 0) {
            queue(Change::Remove, row, m_planned[i]);
            ++i;
        } else if (order > 0) {
            queue(Change::Insert, row++, entries[j++]);
        } else {
            if (!m_planned[i].sameDetails(entries[j]))
                queue(Change::Update, row, entries[j], &m_planned[i]);
            ++row;
            ++i;
            ++j;
        }
    }
    m_planned = entries;
    if (!m_pending.empty())
        m_applyTimer.start();
}

// Adds one row's change, joined to the last queued change when it continues it.
void ShellListModel::queue(Change::Kind kind, int row, const ShellListEntry &entry, const ShellListEntry *previous)
{
    if (!m_pending.empty()) {
        Change &last = m_pending.back();
        const bool continues = kind == Change::Remove ? last.row == row : last.row + last.count == row;
        if (last.kind == kind && continues && last.count < kRowsPerChange) {
            ++last.count;
            last.entries.append(entry);
            if (previous)
                last.previous.append(*previous);
            return;
        }
    }
    Change change{kind, row, 1, {entry}, {}};
    if (previous)
        change.previous.append(*previous);
    m_pending.push_back(change);
}

void ShellListModel::applyPending()
{
    QElapsedTimer turn;
    turn.start();
    while (!m_pending.empty() && turn.nsecsElapsed() < kTurnNanoseconds) {
        const Change change = std::move(m_pending.front());
        m_pending.pop_front();
        apply(change);
    }
    if (m_pending.empty())
        Q_EMIT settled();
    else
        m_applyTimer.start();
}

void ShellListModel::apply(const Change &change)
{
    if (m_order.key() == ShellListOrder::OwnOrder) {
        applyInOwnOrder(change);
        return;
    }
    switch (change.kind) {
    case Change::Insert:
        insertSorted(change.entries);
        break;
    case Change::Remove:
        removeSorted(change.entries);
        break;
    case Change::Update:
        updateSorted(change.previous, change.entries);
        break;
    }
}

// The shown rows are the listing's rows as the queue has left them so far.
void ShellListModel::applyInOwnOrder(const Change &change)
{
    const int last = change.row + change.count - 1;
    switch (change.kind) {
    case Change::Insert:
        insertBlock(change.row, change.entries);
        break;
    case Change::Remove:
        beginRemoveRows({}, change.row, last);
        m_rows.remove(change.row, change.count);
        endRemoveRows();
        break;
    case Change::Update:
        std::copy(change.entries.begin(), change.entries.end(), m_rows.begin() + change.row);
        Q_EMIT dataChanged(index(change.row, 0), index(last, ColumnCount - 1));
        break;
    }
}

void ShellListModel::insertBlock(int row, const ShellListEntries &entries)
{
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    m_rows.insert(row, entries.size(), ShellListEntry{});
    std::copy(entries.begin(), entries.end(), m_rows.begin() + row);
    endInsertRows();
}

// Each run of entries that falls between the same two rows comes in as one
// insertion, the bottom one first, so that the places above keep their rows.
void ShellListModel::insertSorted(const ShellListEntries &entries)
{
    const std::vector<int> order = m_order.sorted(entries);
    QVector<QPair<int, ShellListEntries>> places;
    auto from = m_rows.cbegin();
    for (int i : order) {
        // An entry that comes before the row the last one went above goes there too.
        if (from != m_rows.cend() && !m_order.precedes(entries[i], *from))
            from = std::lower_bound(from, m_rows.cend(), entries[i],
                                    [this](const auto &a, const auto &b) { return m_order.precedes(a, b); });
        const int row = int(from - m_rows.cbegin());
        if (places.isEmpty() || places.last().first != row)
            places.append(qMakePair(row, ShellListEntries()));
        places.last().second.append(entries[i]);
    }
    if (places.size() > kInsertPlaces) {
        const int first = int(m_rows.size());
        insertBlock(first, entries);
        std::vector<int> arrived(size_t(entries.size()));
        std::iota(arrived.begin(), arrived.end(), first);
        moveIntoOrder(arrived);
        return;
    }
    for (auto place = places.crbegin(); place != places.crend(); ++place)
        insertBlock(place->first, place->second);
}

void ShellListModel::removeSorted(const ShellListEntries &entries)
{
    QVector<int> rows;
    int row = -1;
    for (const ShellListEntry &entry : entries) {
        row = shownRowOf(entry, row);
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Runs of neighbouring rows, the bottom one first, so that the rows above
    // keep their numbers.
    for (qsizetype end = rows.size(); end > 0;) {
        qsizetype begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        beginRemoveRows({}, rows[begin], rows[end - 1]);
        m_rows.remove(rows[begin], end - begin);
        endRemoveRows();
        end = begin;
    }
}

// Every row is found before any changes, while the rows are still in order.
void ShellListModel::updateSorted(const ShellListEntries &previous, const ShellListEntries &entries)
{
    std::vector<int> rows;
    std::vector<int> found;
    int row = -1;
    for (qsizetype i = 0; i < previous.size(); ++i) {
        row = shownRowOf(previous[i], row);
        if (row >= 0) {
            rows.push_back(row);
            found.push_back(int(i));
        }
    }
    if (rows.empty())
        return;
    for (size_t i = 0; i < rows.size(); ++i)
        m_rows[rows[i]] = entries[found[i]];
    const auto [top, bottom] = std::minmax_element(rows.begin(), rows.end());
    Q_EMIT dataChanged(index(*top, 0), index(*bottom, ColumnCount - 1));
    if (m_order.dependsOnDetails())
        moveIntoOrder(rows);
}

// The row that shows this entry, as the queue had it when the change was made.
// The entries of one change are neighbours in the list's own order, and
// mostly in a column's order too: the rows beside the last one found are
// tried first.
int ShellListModel::shownRowOf(const ShellListEntry &entry, int near) const
{
    for (int row : {near + 1, near - 1}) {
        if (near >= 0 && row >= 0 && row < m_rows.size() && m_rows[row].isDir == entry.isDir
            && m_rows[row].name == entry.name)
            return row;
    }
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), entry,
                                     [this](const auto &a, const auto &b) { return m_order.precedes(a, b); });
    if (at == m_rows.cend() || m_order.compare(*at, entry) != 0)
        return -1;
    return int(at - m_rows.cbegin());
}

// The given rows may be out of place, the others are in order among
// themselves: the given ones are sorted and merged into the others.
void ShellListModel::moveIntoOrder(const std::vector<int> &rows)
{
    std::vector<bool> moving(size_t(m_rows.size()), false);
    ShellListEntries moved;
    moved.reserve(qsizetype(rows.size()));
    for (int row : rows) {
        moving[size_t(row)] = true;
        moved.append(m_rows[row]);
    }
    std::vector<int> movedInOrder;
    for (int i : m_order.sorted(moved))
        movedInOrder.push_back(rows[size_t(i)]);
    std::vector<int> staying;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!moving[size_t(row)])
            staying.push_back(row);
    }
    std::vector<int> order(size_t(m_rows.size()));
    std::merge(staying.begin(), staying.end(), movedInOrder.begin(), movedInOrder.end(), order.begin(),
               [this](int a, int b) { return m_order.precedes(m_rows[a], m_rows[b]); });
    rearrange(order);
}

// Puts row order[i] at row i as one change of layout: persistent indexes,
// and with them the selection and the current item, follow their rows.
void ShellListModel::rearrange(const std::vector<int> &order)
{
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i)
        same = order[i] == int(i);
    if (same)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    ShellListEntries rows;
    rows.reserve(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[size_t(order[i])] = int(i);
        rows.append(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(rows);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ShellListModel::sort(int column, Qt::SortOrder order)
{
    const ShellListOrder::Key key = keyOfColumn(column);
    m_sortColumn = key == ShellListOrder::OwnOrder ? -1 : column;
    m_order = ShellListOrder(key, order);
    rearrange(m_order.sorted(m_rows));
}

QString ShellListModel::filePath(int row) const
{
    const QString &name = m_rows.at(row).name;
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder + name : m_folder + QLatin1Char('/') + name;
}

int ShellListModel::rowOf(const QString &name) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == name)
            return row;
    }
    return -1;
}

int ShellListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShellListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ShellListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ShellListEntry &entry = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return entry.name;
        case SizeColumn:
            return sizeText(entry);
        case TypeColumn:
            return entry.typeName();
        case ModifiedColumn:
            return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.modified),
                                      QStringLiteral("dd.MM.yyyy HH:mm"));
        }
        return {};
    case Qt::ToolTipRole:
        // The whole name, for a name the column cuts short.
        if (index.column() == NameColumn)
            return entry.name;
        return {};
    case Qt::DecorationRole:
        if (index.column() == NameColumn)
            return entry.isDir ? m_folderIcon : m_fileIcon;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case FilePathRole:
        return filePath(index.row());
    case IsDirRole:
        return entry.isDir;
    }
    return {};
}

QString ShellListModel::sizeText(const ShellListEntry &entry) const
{
    if (entry.isDir)
        return {};
    const qint64 kilobytes = (entry.size + 1023) / 1024;
    return QLocale().toString(kilobytes) + QStringLiteral(" КБ");
}

QVariant ShellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // A click on another column sorts it ascending first.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Имя");
    case SizeColumn:
        return QStringLiteral("Размер");
    case TypeColumn:
        return QStringLiteral("Тип");
    case ModifiedColumn:
        return QStringLiteral("Дата изменения");
    }
    return {};
}

Qt::ItemFlags ShellListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
