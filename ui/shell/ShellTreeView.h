#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTimer>
#include <QTreeView>

class QFileSystemWatcher;
class ShellFolderModel;

// The folder tree: folders only, no hidden ones, names not editable, no tool
// tips. changed() follows every change of the selected folder; folderChosen()
// comes after it when the user made the change. A right click asks for the
// folder's menu without selecting the folder. The nodes it shows follow the
// disk: a folder made or removed there appears or goes in the tree.
class ShellTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ShellTreeView(QWidget *parent = nullptr);

    // The selected folder; empty when nothing, or no file-system folder, is selected.
    QString absolutePath() const { return m_path; }
    // Selects that folder and opens the nodes above it; false when it names no folder.
    bool setAbsolutePath(const QString &path);

    ShellFolderModel *folderModel() const { return m_model; }

Q_SIGNALS:
    void changed();
    void folderChosen(const QString &path);
    void contextMenuWanted(const QPoint &globalPos, const QString &folderPath);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void selectedFolderChanged();
    void nodeExpanded(const QModelIndex &index);
    void watchShownFolders();
    void collectShownFolders(const QModelIndex &parent);
    void refreshChangedFolders();

    ShellFolderModel *m_model = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_changeDelay;
    QSet<QString> m_changedFolders;
    // The read nodes that the tree shows, by folder: a folder may have two nodes.
    QHash<QString, QList<QPersistentModelIndex>> m_shownFolders;
    bool m_refreshingChanges = false;
    QString m_path;
    QPersistentModelIndex m_selected;
    bool m_following = false;
};
