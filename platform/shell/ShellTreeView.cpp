/*
 * Shows folders as a tree and remembers the selected index and its path. Selection changes made by
 * the user and by setAbsolutePath both end in selectedFolderChanged, which emits changed for
 * either but folderChosen only for the user's. The flag m_following tells the two apart.
 * Right-button events are kept from QTreeView, so a right click asks for a menu without moving the
 * selection.
 */
#include "platform/shell/ShellTreeView.h"

#include "platform/shell/ShellFolderModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

constexpr int kIndentation = 19;

} // namespace

ShellTreeView::ShellTreeView(QWidget *parent) : QTreeView(parent), m_model(new ShellFolderModel(this))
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
    // Must come after setModel, which creates the selection model this listens to.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ShellTreeView::selectedFolderChanged);
    connect(this, &QTreeView::expanded, this, &ShellTreeView::nodeExpanded);
}

// Selects the folder on behalf of the program. Returns false, with the selection untouched, when
// the model has no index for the path.
bool ShellTreeView::setAbsolutePath(const QString &path)
{
    const QModelIndex index = m_model->indexForPath(path);
    if (!index.isValid())
        return false;
    if (index == m_selected)
        return true;
    // Expanding and selecting emit their signals at once, so both slots run before this flag is
    // cleared. Without it the opened nodes could be refreshed midway and the move would be
    // announced as the user's choice.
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
    // Both fields are set before the signals go out, so a slot that answers by calling
    // setAbsolutePath with the same folder hits its early return instead of starting another
    // round.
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
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void ShellTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened from the keyboard has no pointer position to go by, so it applies to the
    // current node. With the mouse, the node under the pointer may differ from the selected one.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    Q_EMIT contextMenuWanted(event->globalPos(), m_model->pathOf(index));
    event->accept();
}

bool ShellTreeView::viewportEvent(QEvent *event)
{
    // Reporting the event as handled keeps the base class from showing item tooltips.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QTreeView::viewportEvent(event);
}
