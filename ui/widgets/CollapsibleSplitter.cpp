/*
 * Shifts width between widgets while their total stays the same: folding, unfolding and dragging
 * each read sizes(), change the list and hand it to applyWidths. m_widthsBeforeCollapse, indexed
 * by widget, carries the fold state from call to call: zero means open, a positive number is the
 * width to give back.
 */
#include "ui/widgets/CollapsibleSplitter.h"

#include "ui/widgets/CollapsibleSplitterHandle.h"

#include <QChildEvent>

CollapsibleSplitter::CollapsibleSplitter(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    // The handles lay the widgets out themselves while they are dragged.
    setOpaqueResize(true);
}

QSplitterHandle *CollapsibleSplitter::createHandle()
{
    return new CollapsibleSplitterHandle(orientation(), this);
}

void CollapsibleSplitter::childEvent(QChildEvent *event)
{
    QSplitter::childEvent(event);
    m_widthsBeforeCollapse.resize(count());
}

void CollapsibleSplitter::setFillIndex(int index)
{
    m_fillIndex = index;
}

int CollapsibleSplitter::fillIndex() const
{
    // Worked out on each call, so the default moves on as widgets are added; an empty splitter
    // gives -1.
    return m_fillIndex >= 0 && m_fillIndex < count() ? m_fillIndex : count() - 1;
}

int CollapsibleSplitter::minimumWidthOf(int index) const
{
    const QWidget *w = widget(index);
    return w->minimumWidth() > 0 ? w->minimumWidth() : qMax(0, w->minimumSizeHint().width());
}

bool CollapsibleSplitter::isCollapsed(int handleIndex) const
{
    return handleIndex > 0 && handleIndex <= m_widthsBeforeCollapse.size()
           && m_widthsBeforeCollapse[handleIndex - 1] > 0;
}

void CollapsibleSplitter::toggleCollapsed(int handleIndex)
{
    const int target = handleIndex - 1;
    const int fill = fillIndex();
    if (target < 0 || target + 1 >= count() || target == fill)
        return;
    m_widthsBeforeCollapse.resize(count());
    QList<int> widths = sizes();
    const bool collapse = !isCollapsed(handleIndex);
    if (collapse) {
        m_widthsBeforeCollapse[target] = widths[target];
        widths[fill] += widths[target];
        widths[target] = 0;
    } else {
        const int restored = m_widthsBeforeCollapse[target];
        m_widthsBeforeCollapse[target] = 0;
        // The width comes back from the fill widget; when that is at its
        // minimum, from the widgets to the right, the last one first.
        int needed = restored;
        auto takeFrom = [&](int i) {
            // The outer qMax leaves a widget already below its minimum, such as a folded one, as
            // it is.
            const int take = qMax(0, qMin(needed, widths[i] - minimumWidthOf(i)));
            widths[i] -= take;
            needed -= take;
        };
        takeFrom(fill);
        for (int i = count() - 1; i > target && needed > 0; --i) {
            if (i != fill)
                takeFrom(i);
        }
        // May end up narrower than before. With widths 0, 300, 100, minimums of 200 and 50 for the
        // last two and 200 to restore, the fill widget at the end gives 50 and the middle one 100,
        // so the result is 150, 200, 50.
        widths[target] = restored - needed;
    }
    applyWidths(widths, collapse ? target : -1);
}

void CollapsibleSplitter::dragHandle(int handleIndex, int pos)
{
    const int fill = fillIndex();
    if (handleIndex <= 0 || handleIndex >= count())
        return;
    // The widget between the handle and the fill widget follows the handle.
    const bool leftOfFill = handleIndex <= fill;
    const int target = leftOfFill ? handleIndex - 1 : handleIndex;
    const int moved = pos - handle(handleIndex)->x();
    QList<int> widths = sizes();
    const int minimum = minimumWidthOf(target);
    // The target can grow until the fill widget is at its minimum: 200 beside a fill of 300 with
    // minimum 100 allows 400. The qMax keeps the bounds in order for qBound.
    const int most = qMax(minimum, widths[target] + widths[fill] - minimumWidthOf(fill));
    const int wanted = widths[target] + (leftOfFill ? moved : -moved);
    m_widthsBeforeCollapse.resize(count());
    const bool folded = m_widthsBeforeCollapse[target] > 0;
    // A folded widget stays shut until the drag reaches its minimum: with a minimum of 120, a move
    // of 50 does nothing and one of 130 opens it at 130.
    if (moved == 0 || (folded && wanted < minimum))
        return;
    const int width = qBound(minimum, wanted, most);
    // Must precede the next line, as it needs the target's old width.
    widths[fill] -= width - widths[target];
    widths[target] = width;
    m_widthsBeforeCollapse[target] = 0; // a drag opens a folded widget
    applyWidths(widths, -1);
    Q_EMIT splitterMoved(handle(handleIndex)->x(), handleIndex);
}

void CollapsibleSplitter::applyWidths(const QList<int> &widths, int collapsedIndex)
{
    // QSplitter keeps a zero width only for a widget that may collapse.
    if (collapsedIndex >= 0)
        setCollapsible(collapsedIndex, true);
    setSizes(widths);
    // Withdrawn again at once, so the permission covers only this layout.
    if (collapsedIndex >= 0)
        setCollapsible(collapsedIndex, false);
    for (int i = 1; i < count(); ++i)
        handle(i)->update();
}
