#pragma once

#include "core/ExtractFile.h"
#include "core/FileMask.h"
#include "ui/shell/ShellListEntry.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class FolderReader;
class QAbstractItemView;
class QFileSystemWatcher;
class QItemSelection;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTreeView;
class ShellListModel;

// The file list: the subfolders of one folder and those of its files whose
// names match the mask, folders first, in natural name order or sorted by a
// column (a click on its header; another click turns the order round); hidden
// items are not listed. It reads folders on a worker thread, follows changes
// on disk by itself, and shows the items in one of four view styles that share
// one selection and one order. Double click or Enter on a folder opens it,
// Backspace opens the parent folder, F5 reads the folder again.
class ShellListView : public QWidget
{
    Q_OBJECT
public:
    enum ViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };
    Q_ENUM(ViewStyle)

    explicit ShellListView(QWidget *parent = nullptr);
    ~ShellListView() override;

    // The folder shown; empty until one is given.
    QString absolutePath() const { return m_folder; }
    // Shows that folder; a text that names no folder changes nothing.
    bool setAbsolutePath(const QString &path);

    QString fileMask() const { return m_mask.text(); }
    // A different mask reads the folder again at once; the same one does nothing.
    void setFileMask(const QString &mask);

    ViewStyle viewStyle() const { return m_style; }
    void setViewStyle(ViewStyle style);

    // Sorts by a column of ShellListModel, as a click on its header does, and
    // shows the header's sort indicator; -1 brings back the natural order.
    void sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    // Full paths of the selected items, folders included, top to bottom.
    QStringList SelectedFilePaths() const;
    // Counts the changes of the selection: the selectItem signals of one
    // change (a range selected at once) share its number.
    quint64 selectionChange() const { return m_selectionChange; }

    void refresh();
    void openParent();
    // True until every item of the last read is in the list.
    bool isLoading() const;

    ShellListModel *model() const { return m_model; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    QAbstractItemView *currentView() const;

Q_SIGNALS:
    // An item has gained or lost the selection; one signal per item.
    void selectItem(const QString &path, bool selected);
    void folderChanged(const QString &path);
    void contextMenuWanted(const QPoint &globalPos, bool hasSelection);
    // The last read is complete and every item is in the list.
    void loadFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QListView *createListView();
    QTreeView *createTableView();
    void prepareView(QAbstractItemView *view);
    void applyListStyle(ViewStyle style);
    void sortModel(int column, Qt::SortOrder order);
    void fitColumns();
    int fittedSizeColumnWidth() const;

    void load();
    void watchFolder();
    void entriesRead(const ShellListEntries &entries);
    void detailsRead(int first, const ShellListEntries &entries);
    void readFinished();
    void checkLoaded();
    bool handleKey(int key);
    void openItem(int row);
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void announce(const QItemSelection &items, bool selected);

    QString m_folder;
    FileMask m_mask{ExtractFile::listMask()};
    ViewStyle m_style = vsReport;
    ShellListModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_listView = nullptr;
    QTreeView *m_tableView = nullptr;
    FolderReader *m_reader = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_changeDelay;
    bool m_refreshing = false;
    bool m_fittingColumns = false;
    bool m_nameColumnSetByUser = false;
    bool m_sizeColumnSetByUser = false;
    ShellListEntries m_refreshed;
    mutable QStringList m_selectedPaths;
    mutable bool m_selectedPathsValid = false;
    quint64 m_selectionChange = 0;
};
