#pragma once

#include "TestTimeouts.h"

#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QItemSelectionModel>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// The names in the list, top to bottom.
inline QStringList listedNames(const ShellListView &list)
{
    QStringList names;
    const ShellListModel *model = list.model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, ShellListModel::NameColumn).data().toString());
    return names;
}

// Waits until the list has every item of its last read; says so when it has not.
inline bool waitLoaded(const ShellListView &list, int timeoutMs = kDiskTimeoutMs)
{
    if (QTest::qWaitFor([&list] { return !list.isLoading(); }, timeoutMs))
        return true;
    qWarning("the list did not finish reading %s within %d ms", qPrintable(list.absolutePath()), timeoutMs);
    return false;
}

// Shows the folder in the list, unless it already does, and waits until the
// list holds the name; says so when it does not.
inline bool showInList(ShellListView &list, const QString &folder, const QString &name, int timeoutMs = kDiskTimeoutMs)
{
    if (list.absolutePath() != folder && !list.setAbsolutePath(folder))
        return false;
    if (QTest::qWaitFor([&] { return !list.isLoading() && list.model()->rowOf(name) >= 0; }, timeoutMs))
        return true;
    qWarning("the list did not show %s", qPrintable(name));
    return false;
}

// Selects the named row alone, as a click on it does.
inline void selectOnly(ShellListView &list, const QString &name)
{
    list.selectionModel()->select(list.model()->index(list.model()->rowOf(name), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Press, release, press, double click, release: the order a platform sends.
inline void doubleClickAt(QWidget *viewport, const QPoint &at)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
