#pragma once

#include "TestTimeouts.h"

#include "platform/shell/ShellListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// Waits until the list has every item of its last read; says so when it has not.
inline bool waitLoaded(const ShellListView &list, int timeoutMs = kDiskTimeoutMs)
{
    if (QTest::qWaitFor([&list] { return !list.isLoading(); }, timeoutMs))
        return true;
    qWarning("the list did not finish reading %s within %d ms", qPrintable(list.absolutePath()), timeoutMs);
    return false;
}

// Press, release, press, double click, release: the order a platform sends.
inline void doubleClickAt(QWidget *viewport, const QPoint &at)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
