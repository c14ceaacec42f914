/*
 * Shows a folder tree over ShellFolderModel and keeps it in step with the disk. Selection changes,
 * whether from a click or from setAbsolutePath, arrive in selectedFolderChanged, where m_following
 * tells the two apart. Nodes opening, closing or changing rows lead to watchShownFolders, which
 * matches the watcher to what is on show. The watcher's reports gather in m_changedFolders until a
 * timer hands them to refreshChangedFolders, which rereads those nodes and renews the watches.
 */
#include "ui/shell/ShellTreeView.h"

#include "ui/shell/ShellFolderModel.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QMouseEvent>

#include <utility>

namespace {

constexpr int kIndentation = 19;
// Changes on disk often come in bursts: the tree reads a folder again once
// the first change is this old.
constexpr int kChangeDelay = 150;

} // namespace

ShellTreeView::ShellTreeView(QWidget *parent)
    : QTreeView(parent), m_model(new ShellFolderModel(this)), m_watcher(new QFileSystemWatcher(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setIndentation(kIndentation);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // Has to come after setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ShellTreeView::selectedFolderChanged);
    connect(this, &QTreeView::expanded, this, &ShellTreeView::nodeExpanded);

    // What the tree shows changes when nodes open, close, or gain and lose children.
    connect(this, &QTreeView::expanded, this, &ShellTreeView::watchShownFolders);
    connect(this, &QTreeView::collapsed, this, &ShellTreeView::watchShownFolders);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ShellTreeView::watchShownFolders);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ShellTreeView::watchShownFolders);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ShellTreeView::watchShownFolders);
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(kChangeDelay);
    connect(&m_changeDelay, &QTimer::timeout, this, &ShellTreeView::refreshChangedFolders);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        m_changedFolders.insert(path);
        // A running timer is not restarted, so steady changes cannot put the reread off: reports
        // at 0, 60 and 140 ms are all handled at 150 ms.
        if (!m_changeDelay.isActive())
            m_changeDelay.start();
    });
}

bool ShellTreeView::setAbsolutePath(const QString &path)
{
    const QModelIndex index = m_model->indexForPath(path);
    if (!index.isValid())
        return false;
    if (index == m_selected)
        return true;
    // While this is set, expanding a node skips its reread, which could change rows under the
    // plain indexes held here, and folderChosen stays silent; changed() still fires.
    // setCurrentIndex signals the selection before it returns, so the flag covers it.
    m_following = true;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    setCurrentIndex(index);
    scrollTo(index);
    m_following = false;
    return true;
}

void ShellTreeView::selectedFolderChanged()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const QModelIndex index = selected.isEmpty() ? QModelIndex() : selected.first();
    if (index == m_selected)
        return;
    m_selected = index;
    m_path = m_model->pathOf(index);
    Q_EMIT changed();
    if (!m_following && !m_path.isEmpty())
        Q_EMIT folderChosen(m_path);
}

// A node opened again by the user shows the folders made since it was read.
void ShellTreeView::nodeExpanded(const QModelIndex &index)
{
    if (!m_following && m_model->isLoaded(index))
        m_model->refresh(index);
}

// --- following the disk -------------------------------------------------------------

// Watches the folders of the read nodes on show: an open node's children, and
// a closed node's expander, come from them.
void ShellTreeView::watchShownFolders()
{
    // Rereads insert and remove rows, and each of those signals would walk the whole tree;
    // refreshChangedFolders makes one pass at the end instead.
    if (m_refreshingChanges)
        return;
    m_shownFolders.clear();
    collectShownFolders(QModelIndex());
    const QStringList watched = m_watcher->directories();
    QStringList gone;
    // Only the difference is applied: with A and B watched and B and C on show, A is dropped, C is
    // added and B stays watched throughout.
    for (const QString &path : watched) {
        if (!m_shownFolders.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    const QSet<QString> already(watched.begin(), watched.end());
    QStringList added;
    for (auto it = m_shownFolders.cbegin(); it != m_shownFolders.cend(); ++it) {
        if (!already.contains(it.key()) && QFileInfo(it.key()).isDir())
            added.append(it.key());
    }
    if (!added.isEmpty())
        m_watcher->addPaths(added);
}

// Goes down only through open nodes that have a path and have been read. A closed node is recorded
// itself, but nothing below it.
void ShellTreeView::collectShownFolders(const QModelIndex &parent)
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const QString path = m_model->pathOf(index);
        if (path.isEmpty() || !m_model->isLoaded(index))
            continue;
        m_shownFolders[path].append(index);
        if (isExpanded(index))
            collectShownFolders(index);
    }
}

void ShellTreeView::refreshChangedFolders()
{
    // Emptied before the rereads, so a change reported meanwhile is kept for the next round.
    const QSet<QString> changed = std::exchange(m_changedFolders, {});
    const QHash<QString, QList<QPersistentModelIndex>> shown = m_shownFolders;
    m_refreshingChanges = true;
    for (const QString &path : changed) {
        for (const QPersistentModelIndex &index : shown.value(path)) {
            // Rereading one folder can remove the node of another in the same batch, such as a
            // deleted subfolder; its persistent index then turns invalid.
            if (index.isValid())
                m_model->refresh(index);
        }
    }
    m_refreshingChanges = false;
    // The flag must be cleared first, or this call would return at once.
    watchShownFolders();
}

// --- right click ------------------------------------------------------------------

void ShellTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void ShellTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void ShellTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair of right clicks arrives as a double click and is held back
    // like the first.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void ShellTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse asks for the node under the pointer, selected or not; the keyboard has no such
    // position and takes the current node.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    Q_EMIT contextMenuWanted(event->globalPos(), m_model->pathOf(index));
    event->accept();
}

bool ShellTreeView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QTreeView::viewportEvent(event);
}
