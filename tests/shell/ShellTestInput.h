#pragma once

#include "platform/shell/ShellListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// Waits until the list has every item of its last read.
inline bool waitLoaded(const ShellListView &list, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&list] { return !list.isLoading(); }, timeoutMs);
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
