#include "ui/shell/ShellListModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QLocale>

namespace {

// Queued changes are applied for this long in one turn of the event loop; one
// change holds at most so many rows, which bounds the time it takes.
constexpr qint64 kTurnNanoseconds = 10'000'000;
constexpr int kRowsPerChange = 2000;

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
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
        queue(Change::Insert, int(m_planned.size()), &entry);
        m_planned.append(entry);
    }
    if (!m_pending.empty())
        m_applyTimer.start();
}

void ShellListModel::updateDetails(int first, const ShellListEntries &entries)
{
    for (int i = 0; i < entries.size() && first + i < m_planned.size(); ++i) {
        m_planned[first + i] = entries[i];
        queue(Change::Update, first + i, &entries[i]);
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
            queue(Change::Remove, row, nullptr);
            ++i;
        } else if (order > 0) {
            queue(Change::Insert, row++, &entries[j++]);
        } else {
            if (!m_planned[i].sameDetails(entries[j]))
                queue(Change::Update, row, &entries[j]);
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
void ShellListModel::queue(Change::Kind kind, int row, const ShellListEntry *entry)
{
    if (!m_pending.empty()) {
        Change &last = m_pending.back();
        const bool continues = kind == Change::Remove ? last.row == row : last.row + last.count == row;
        if (last.kind == kind && continues && last.count < kRowsPerChange) {
            ++last.count;
            if (entry)
                last.entries.append(*entry);
            return;
        }
    }
    Change change{kind, row, 1, {}};
    if (entry)
        change.entries.append(*entry);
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
    const int last = change.row + change.count - 1;
    switch (change.kind) {
    case Change::Insert:
        beginInsertRows({}, change.row, last);
        m_rows.insert(change.row, change.entries.size(), ShellListEntry{});
        std::copy(change.entries.begin(), change.entries.end(), m_rows.begin() + change.row);
        endInsertRows();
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
            return typeName(entry);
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

QString ShellListModel::typeName(const ShellListEntry &entry) const
{
    if (entry.isDir)
        return QStringLiteral("Папка с файлами");
    const QString extension = extensionOf(entry.name).toUpper();
    if (extension == QLatin1String("XML"))
        return QStringLiteral("Документ XML");
    if (extension.isEmpty())
        return QStringLiteral("Файл");
    return QStringLiteral("Файл «%1»").arg(extension);
}

QVariant ShellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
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
