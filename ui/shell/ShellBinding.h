#pragma once

#include <QObject>
#include <QPointer>

class ShellBreadcrumbEdit;
class ShellListView;
class ShellTreeView;

// Keeps the folder tree, the file list and the path bar on one folder: a
// change made in one moves the other two, and a control that follows does not
// pass the change back. A change chosen in the tree raises the tree's
// changed() before the others move; a change from the list or the path bar
// raises it once the tree has followed.
class ShellBinding : public QObject
{
    Q_OBJECT
public:
    ShellBinding(ShellTreeView *tree, ShellListView *list, ShellBreadcrumbEdit *pathBar, QObject *parent = nullptr);

private:
    void treeChose(const QString &folder);
    void listMoved(const QString &folder);
    void pathBarChose(const QString &folder);

    QPointer<ShellTreeView> m_tree;
    QPointer<ShellListView> m_list;
    QPointer<ShellBreadcrumbEdit> m_pathBar;
    bool m_moving = false;
};
