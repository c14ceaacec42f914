#include "ui/shell/ShellBinding.h"

#include "ui/shell/ShellBreadcrumbEdit.h"
#include "ui/shell/ShellListView.h"
#include "ui/shell/ShellTreeView.h"

#include <QScopedValueRollback>

ShellBinding::ShellBinding(ShellTreeView *tree, ShellListView *list, ShellBreadcrumbEdit *pathBar, QObject *parent)
    : QObject(parent), m_tree(tree), m_list(list), m_pathBar(pathBar)
{
    connect(tree, &ShellTreeView::folderChosen, this, &ShellBinding::treeChose);
    connect(list, &ShellListView::folderChanged, this, &ShellBinding::listMoved);
    connect(pathBar, &ShellBreadcrumbEdit::pathChosen, this, &ShellBinding::pathBarChose);
    // The list may already show a folder: the others take it.
    if (!list->absolutePath().isEmpty())
        listMoved(list->absolutePath());
}

// The tree has raised changed() already; the list and the path bar follow.
void ShellBinding::treeChose(const QString &folder)
{
    if (m_moving)
        return;
    const QScopedValueRollback<bool> moving(m_moving, true);
    if (m_list && !m_list->setAbsolutePath(folder)) {
        // The folder has gone since the tree read it: the tree goes back.
        if (m_tree)
            m_tree->setAbsolutePath(m_list->absolutePath());
        return;
    }
    if (m_pathBar)
        m_pathBar->setPath(folder);
}

void ShellBinding::listMoved(const QString &folder)
{
    if (m_moving)
        return;
    const QScopedValueRollback<bool> moving(m_moving, true);
    if (m_pathBar)
        m_pathBar->setPath(folder);
    if (m_tree)
        m_tree->setAbsolutePath(folder);
}

void ShellBinding::pathBarChose(const QString &folder)
{
    if (m_moving)
        return;
    const QScopedValueRollback<bool> moving(m_moving, true);
    if (m_list && !m_list->setAbsolutePath(folder)) {
        m_pathBar->setPath(m_list->absolutePath());
        return;
    }
    if (m_tree)
        m_tree->setAbsolutePath(folder);
}
