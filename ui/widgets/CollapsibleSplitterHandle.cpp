/*
 * Paints a splitter handle with a fold arrow and sorts mouse input into two gestures. The press
 * decides which: a left press inside hotZone() arms a click that toggles the fold on release,
 * while other presses let left-button moves drag the handle. m_pressedInHotZone carries that
 * decision from press to release, and both gestures pass the change to the owning splitter by
 * handle index.
 */
#include "ui/widgets/CollapsibleSplitterHandle.h"

#include "ui/widgets/CollapsibleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

CollapsibleSplitterHandle::CollapsibleSplitterHandle(Qt::Orientation orientation, CollapsibleSplitter *parent)
    : QSplitterHandle(orientation, parent)
{}

QRect CollapsibleSplitterHandle::hotZone() const
{
    // A handle 200 high gets a zone 48 long from y = 76; one only 30 high is hot over its whole
    // height.
    const int length = qMin(HotZoneLength, height());
    return QRect(0, (height() - length) / 2, width(), length);
}

int CollapsibleSplitterHandle::indexInSplitter() const
{
    for (int i = 0; i < splitter()->count(); ++i) {
        if (splitter()->handle(i) == this)
            return i;
    }
    return -1;
}

void CollapsibleSplitterHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect zone = hotZone().adjusted(1, 0, -1, 0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().mid().color(), 1));
    painter.setBrush(palette().button());
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so antialiasing does not
    // smear its straight edges.
    painter.drawRoundedRect(QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);

    // The arrow points where a click moves the widget: left to fold, right to restore.
    auto *owner = static_cast<CollapsibleSplitter *>(splitter());
    const bool collapsed = owner->isCollapsed(indexInSplitter());
    const QPoint centre = zone.center();
    // The tip lies at +dx and the base at -dx: with the centre at x = 3, an open widget gets its
    // tip at 1 and its base at 5.
    const int dx = collapsed ? 2 : -2;
    QPolygon arrow;
    arrow << QPoint(centre.x() + dx, centre.y()) << QPoint(centre.x() - dx, centre.y() - 3)
          << QPoint(centre.x() - dx, centre.y() + 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().text());
    painter.drawPolygon(arrow);
}

void CollapsibleSplitterHandle::mousePressEvent(QMouseEvent *event)
{
    m_pressedInHotZone = event->button() == Qt::LeftButton && hotZone().contains(event->position().toPoint());
    if (m_pressedInHotZone)
        return;
    m_dragOffset = event->position().toPoint().x();
    QSplitterHandle::mousePressEvent(event);
}

void CollapsibleSplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedInHotZone || !(event->buttons() & Qt::LeftButton))
        return;
    // The position is taken in the parent's coordinates because the handle itself moves during the
    // drag. Pressed at x = 3, with the pointer now at 203, it asks for 200.
    const int pos = parentWidget()->mapFromGlobal(event->globalPosition().toPoint()).x() - m_dragOffset;
    static_cast<CollapsibleSplitter *>(splitter())->dragHandle(indexInSplitter(), pos);
}

void CollapsibleSplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class was not given the hot-zone press, so it must not get the matching release
    // either.
    if (!m_pressedInHotZone) {
        QSplitterHandle::mouseReleaseEvent(event);
        return;
    }
    m_pressedInHotZone = false;
    if (hotZone().contains(event->position().toPoint()))
        static_cast<CollapsibleSplitter *>(splitter())->toggleCollapsed(indexInSplitter());
}
