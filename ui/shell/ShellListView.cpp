/*
 * Shows one folder through two views, a list and a table, that share a model and a selection, so a
 * change of style keeps rows, order and selected items. A new folder or mask starts load(), which
 * empties the model and passes the reader's batches straight on. F5 or a change on disk starts
 * refresh(), which gathers the batches aside and hands over the complete listing at the end. The
 * model applies its changes over later turns of the event loop, so loading ends only when the
 * reader is idle and the model has settled.
 */
#include "ui/shell/ShellListView.h"

#include "ui/shell/FolderReader.h"
#include "ui/shell/ShellListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Changes on disk often come in bursts: the list reads the folder again once
// the first change is this old.
constexpr int kChangeDelay = 150;
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
const QSize kLargeIconGrid(96, 76);
// The name column's width in the table, and the least it shrinks to so that
// the size column stays in sight in a narrow list.
constexpr int kNameWidth = 200;
constexpr int kNameMinimumWidth = 100;
// Items laid out per turn of the event loop by the icon and list styles.
constexpr int kLayoutBatch = 1000;

// The rows a selection touches, top to bottom, each once.
QVector<int> rowsOf(const QItemSelection &selection)
{
    QVector<int> rows;
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // Ranges come in no set order and may share rows: 3 to 4 and 1 to 3 give 1, 2, 3, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

ShellListView::ShellListView(QWidget *parent)
    : QWidget(parent), m_model(new ShellListModel(this)), m_selection(new QItemSelectionModel(m_model, this)),
      m_reader(new FolderReader(this)), m_watcher(new QFileSystemWatcher(this))
{
    m_stack = new QStackedWidget(this);
    m_listView = createListView();
    m_tableView = createTableView();
    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_tableView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ShellListView::selectionChanged);
    // The cached paths are built from row numbers, so rows that come, go or move make them stale.
    // A changed selection clears the flag in selectionChanged().
    auto forgetSelectedPaths = [this] { m_selectedPathsValid = false; };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, forgetSelectedPaths);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, forgetSelectedPaths);
    connect(m_model, &QAbstractItemModel::modelReset, this, forgetSelectedPaths);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, forgetSelectedPaths);
    connect(m_model, &ShellListModel::settled, this, &ShellListView::checkLoaded);
    connect(m_reader, &FolderReader::entriesRead, this, &ShellListView::entriesRead);
    connect(m_reader, &FolderReader::detailsRead, this, &ShellListView::detailsRead);
    connect(m_reader, &FolderReader::finished, this, &ShellListView::readFinished);

    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(kChangeDelay);
    connect(&m_changeDelay, &QTimer::timeout, this, &ShellListView::refresh);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A running timer is not started again: changes at 0, 50 and 100 ms lead to one read at
        // 150 ms, and a steady stream of changes can't put the read off.
        if (!m_changeDelay.isActive())
            m_changeDelay.start();
    });
    // Both views must exist by now, since the style makes one of them the visible page and the
    // focus proxy.
    setViewStyle(vsReport);
    fitColumns();
}

ShellListView::~ShellListView() = default;

QListView *ShellListView::createListView()
{
    auto *view = new QListView(this);
    view->setObjectName(QStringLiteral("shellListIcons"));
    view->setUniformItemSizes(true);
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(kLayoutBatch);
    prepareView(view);
    return view;
}

QTreeView *ShellListView::createTableView()
{
    auto *view = new QTreeView(this);
    view->setObjectName(QStringLiteral("shellListTable"));
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setExpandsOnDoubleClick(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    // The header sorts the model itself: the view's own sorting would sort at
    // once, and the list's natural order is no column's.
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(true);
    view->header()->setSortIndicatorShown(true);
    // Section -1 stands for no column. It is set before the connection below, so it sorts nothing.
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(view->header(), &QHeaderView::sortIndicatorChanged, this, &ShellListView::sortModel);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    // The model has to be in place before the widths are set: without it the header has no
    // sections to size.
    prepareView(view);
    view->setColumnWidth(ShellListModel::NameColumn, kNameWidth);
    view->setColumnWidth(ShellListModel::TypeColumn, 110);
    view->setColumnWidth(ShellListModel::ModifiedColumn, 110);
    // Connected after the starting widths, so that they don't count as the user's choice;
    // m_fittingColumns keeps out the widths that fitColumns() sets.
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (m_fittingColumns)
            return;
        if (section == ShellListModel::NameColumn)
            m_nameColumnSetByUser = true;
        if (section == ShellListModel::SizeColumn)
            m_sizeColumnSetByUser = true;
    });
    // The viewport is watched rather than the view, because fitColumns() measures it and its width
    // also changes when a scroll bar comes or goes.
    view->viewport()->installEventFilter(this);
    connect(this, &ShellListView::loadFinished, this, &ShellListView::fitColumns);
    return view;
}

// The size column takes the width of its header or of its widest text, and
// the name column gives up room, down to a minimum, so that the sizes stay
// in sight; a column the user has set keeps its width.
void ShellListView::fitColumns()
{
    m_fittingColumns = true;
    if (!m_sizeColumnSetByUser)
        m_tableView->setColumnWidth(ShellListModel::SizeColumn, fittedSizeColumnWidth());
    if (!m_nameColumnSetByUser) {
        const int viewport = m_tableView->viewport()->width();
        const int room = viewport - m_tableView->columnWidth(ShellListModel::SizeColumn);
        // A wider list gives the name all the width the other columns leave.
        const int rest = room - m_tableView->columnWidth(ShellListModel::TypeColumn)
                         - m_tableView->columnWidth(ShellListModel::ModifiedColumn);
        // With a size column of 60 and the last two at 110 each, a viewport of 250 leaves room 190
        // and rest -30, so the name gets 190. A viewport of 140 leaves room 80, which is raised to
        // 100. One of 600 leaves rest 320, more than the usual 200, and the name gets 320.
        m_tableView->setColumnWidth(ShellListModel::NameColumn,
                                    qMax(qBound(kNameMinimumWidth, room, kNameWidth), rest));
    }
    m_fittingColumns = false;
}

// Font metrics find the widest text, and the delegate is asked for a size hint just once, for that
// row, which adds its margins. In an empty list the header's width stands.
int ShellListView::fittedSizeColumnWidth() const
{
    const int column = ShellListModel::SizeColumn;
    int width = m_tableView->header()->sectionSizeHint(column);
    const QFontMetrics metrics(m_tableView->font());
    int widestRow = -1;
    int widestText = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int text = metrics.horizontalAdvance(m_model->index(row, column).data().toString());
        if (text > widestText) {
            widestText = text;
            widestRow = row;
        }
    }
    if (widestRow >= 0) {
        QStyleOptionViewItem option;
        option.initFrom(m_tableView);
        option.widget = m_tableView;
        option.font = m_tableView->font();
        option.fontMetrics = metrics;
        width = qMax(width, m_tableView->itemDelegate()->sizeHint(option, m_model->index(widestRow, column)).width());
    }
    return width;
}

void ShellListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The size column is measured in the table's font, so a new font calls for a new fit.
    if (event->type() == QEvent::FontChange)
        fitColumns();
}

void ShellListView::prepareView(QAbstractItemView *view)
{
    view->setModel(m_model);
    // setModel() gives the view a selection model of its own, and setSelectionModel() does not
    // delete the one it replaces. It is kept here and deleted once the shared one is in use. The
    // model comes first because a view takes only a selection model that works on its own model.
    QItemSelectionModel *ownSelection = view->selectionModel();
    view->setSelectionModel(m_selection);
    delete ownSelection;
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { openItem(index.row()); });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        // A scroll area reports this point in viewport coordinates, so the viewport has to map it,
        // not the view.
        Q_EMIT contextMenuWanted(view->viewport()->mapToGlobal(at), m_selection->hasSelection());
    });
}

QAbstractItemView *ShellListView::currentView() const
{
    return m_style == vsReport ? static_cast<QAbstractItemView *>(m_tableView) : m_listView;
}

// --- view styles ---------------------------------------------------------------

void ShellListView::setViewStyle(ViewStyle style)
{
    // Asked before m_style changes, since currentView() answers for the new style afterwards.
    const bool hadFocus = currentView()->hasFocus();
    m_style = style;
    if (style != vsReport)
        applyListStyle(style);
    QAbstractItemView *view = currentView();
    m_stack->setCurrentWidget(view);
    // Focus given to this widget goes on to the visible view, whose keys eventFilter() sees.
    setFocusProxy(view);
    if (hadFocus)
        view->setFocus();
    // The views share the current item but scroll separately, so the one coming up may stand
    // elsewhere.
    if (m_selection->currentIndex().isValid())
        view->scrollTo(m_selection->currentIndex());
}

void ShellListView::applyListStyle(ViewStyle style)
{
    // The view mode resets flow, wrapping and movement: it comes first.
    m_listView->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    // In vsList the items run down and wrap into the next column; in the other styles they run
    // across and wrap into the next row.
    m_listView->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    m_listView->setWrapping(true);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    // Large icons wrap their names onto two lines, so the items differ in height.
    m_listView->setWordWrap(style == vsIcon);
    m_listView->setUniformItemSizes(style != vsIcon);
    const int icon = style == vsIcon ? kLargeIcon : kSmallIcon;
    m_listView->setIconSize(QSize(icon, icon));
    // An invalid size switches the grid off, and the items take their own size again.
    m_listView->setGridSize(style == vsIcon ? kLargeIconGrid : QSize());
}

// --- order -----------------------------------------------------------------------

void ShellListView::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ShellListModel::ColumnCount)
        column = -1;
    // The header tells the model of a change; the other view styles share the model.
    QHeaderView *header = m_tableView->header();
    // A change of the indicator makes the header signal sortModel(), so sorting here as well would
    // do the work twice. A request for what the header already shows brings no change and has to
    // call it directly.
    if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order)
        sortModel(column, order);
    else
        header->setSortIndicator(column, order);
}

// The current item stays in sight wherever the new order puts it.
void ShellListView::sortModel(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
    if (m_selection->currentIndex().isValid())
        currentView()->scrollTo(m_selection->currentIndex());
}

int ShellListView::sortColumn() const
{
    return m_model->sortColumn();
}

Qt::SortOrder ShellListView::sortOrder() const
{
    return m_model->sortOrder();
}

// --- folder and mask -------------------------------------------------------------

bool ShellListView::setAbsolutePath(const QString &path)
{
    // An empty, relative or missing path, or one that names a file, leaves the present folder as
    // it is.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return false;
    const QString folder = QDir::cleanPath(path);
    // The cleaned forms are compared, so "/home/a/../b/" counts as "/home/b": the call succeeds
    // without a new read or a signal.
    if (folder == m_folder)
        return true;
    m_folder = folder;
    load();
    // Sent after load(), so a slot that hears of the new folder finds the old rows already gone.
    Q_EMIT folderChanged(m_folder);
    return true;
}

void ShellListView::setFileMask(const QString &mask)
{
    if (mask == m_mask.text())
        return;
    m_mask = FileMask(mask);
    // A mask set before the first folder is just kept, and the load() that comes with the folder
    // uses it.
    if (!m_folder.isEmpty())
        load();
}

void ShellListView::openParent()
{
    QDir folder(m_folder);
    // cdUp() fails at the root, where nothing happens. The empty folder is ruled out first because
    // QDir takes an empty path for the current directory.
    if (!m_folder.isEmpty() && folder.cdUp())
        setAbsolutePath(folder.absolutePath());
}

void ShellListView::openItem(int row)
{
    // Files are passed over, and so is row -1, which handleKey() passes when there is no current
    // item.
    if (row >= 0 && row < m_model->rowCount() && m_model->isDir(row))
        setAbsolutePath(m_model->filePath(row));
}

// A new listing: the old items lose the selection, the new ones arrive in batches.
void ShellListView::load()
{
    m_changeDelay.stop();
    // Cleared while the old rows still exist: each deselected item is announced by its path, which
    // the model builds from its folder and rows. After reset() they would be gone.
    m_selection->clear();
    m_model->reset(m_folder);
    // A refresh under way is given up here, as what it gathered belongs to the old listing.
    m_refreshing = false;
    m_refreshed.clear();
    m_reader->read(m_folder, m_mask);
    watchFolder();
}

// The same listing read again: only the differences reach the list.
void ShellListView::refresh()
{
    if (m_folder.isEmpty())
        return;
    // The read started below takes the place of the one the timer was waiting to start.
    m_changeDelay.stop();
    m_refreshing = true;
    m_refreshed.clear();
    m_reader->read(m_folder, m_mask);
    watchFolder();
}

// Keeps m_folder as the one watched directory. It runs with each read because the watcher drops a
// directory that is deleted; when the folder is back, the next read puts it under watch again.
void ShellListView::watchFolder()
{
    const QStringList watched = m_watcher->directories();
    if (watched == QStringList{m_folder})
        return;
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
}

void ShellListView::entriesRead(const ShellListEntries &entries)
{
    // The old rows stay on show during a refresh. Given a partial listing, replace() would remove
    // every item not read yet.
    if (m_refreshing)
        m_refreshed += entries;
    else
        m_model->append(entries);
}

void ShellListView::detailsRead(int first, const ShellListEntries &entries)
{
    if (!m_refreshing) {
        m_model->updateDetails(first, entries);
        return;
    }
    // Here first counts entries in the listing's own order, not shown rows. Details past the
    // gathered entries are dropped: with 10 entries, first 8 and 4 details, entries 8 and 9 are
    // set.
    for (int i = 0; i < entries.size() && first + i < m_refreshed.size(); ++i)
        m_refreshed[first + i] = entries[i];
}

void ShellListView::readFinished()
{
    if (m_refreshing) {
        m_model->replace(m_refreshed);
        m_refreshed.clear();
    }
    // An empty folder, or a refresh that finds no difference, queues nothing and brings no
    // settled(), so this call has to report the end. With changes still queued it does nothing,
    // and settled() brings the check back.
    checkLoaded();
}

bool ShellListView::isLoading() const
{
    return m_reader->isReading() || !m_model->isSettled();
}

// Runs after both the reader's end and the model's settling, since either may come last. The model
// can settle several times between batches, and those times pass without a signal while the reader
// is at work.
void ShellListView::checkLoaded()
{
    if (!isLoading())
        Q_EMIT loadFinished();
}

// --- keys --------------------------------------------------------------------------

bool ShellListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_tableView->viewport())
        fitColumns();
    if (event->type() == QEvent::KeyPress && (watched == m_listView || watched == m_tableView)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries the keypad modifier, so that one is let through. With Ctrl,
        // Shift or Alt the key goes on to the view.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return handleKey(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

// True consumes the key, so the view doesn't act on it too; this holds for Enter and Backspace
// even when there is nothing to open. False leaves arrows, letters and the like to the view.
bool ShellListView::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openItem(m_selection->currentIndex().row());
        return true;
    case Qt::Key_Backspace:
        openParent();
        return true;
    case Qt::Key_F5:
        refresh();
        return true;
    }
    return false;
}

// --- selection -------------------------------------------------------------------

void ShellListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Dropped before the announcements, so that a slot asking for SelectedFilePaths() gets the new
    // selection.
    m_selectedPathsValid = false;
    ++m_selectionChange;
    // Items that leave are announced before those that arrive: moving from a to b sends a with
    // false, then b with true.
    announce(deselected, false);
    announce(selected, true);
}

void ShellListView::announce(const QItemSelection &items, bool selected)
{
    for (int row : rowsOf(items)) {
        // The rows were gathered before the first signal, and a slot may shorten the list
        // meanwhile; rows past its end are passed over.
        if (row < m_model->rowCount())
            Q_EMIT selectItem(m_model->filePath(row), selected);
    }
}

// The paths are built on the first call after a change, from top row to bottom, and kept for the
// calls that follow.
QStringList ShellListView::SelectedFilePaths() const
{
    if (!m_selectedPathsValid) {
        m_selectedPaths.clear();
        for (int row : rowsOf(m_selection->selection()))
            m_selectedPaths.append(m_model->filePath(row));
        m_selectedPathsValid = true;
    }
    return m_selectedPaths;
}
