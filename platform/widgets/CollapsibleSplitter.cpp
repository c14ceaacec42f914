/*
 * Folds a widget to zero width and later restores it, keeping the former width in
 * m_widthsBeforeCollapse. That list has one slot per widget, where zero means not folded, and
 * handle n acts on slot n - 1.
 */
#include "platform/widgets/CollapsibleSplitter.h"

#include "platform/widgets/CollapsibleSplitterHandle.h"

#include <QChildEvent>

CollapsibleSplitter::CollapsibleSplitter(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
}

QSplitterHandle *CollapsibleSplitter::createHandle()
{
    return new CollapsibleSplitterHandle(orientation(), this);
}

void CollapsibleSplitter::childEvent(QChildEvent *event)
{
    // The base class goes first because it updates the widgets that count() counts.
    QSplitter::childEvent(event);
    m_widthsBeforeCollapse.resize(count());
}

bool CollapsibleSplitter::isCollapsed(int handleIndex) const
{
    return handleIndex > 0 && handleIndex <= m_widthsBeforeCollapse.size()
           && m_widthsBeforeCollapse[handleIndex - 1] > 0;
}

void CollapsibleSplitter::toggleCollapsed(int handleIndex)
{
    const int target = handleIndex - 1;
    if (target < 0 || target + 1 >= count())
        return;
    m_widthsBeforeCollapse.resize(count());
    QList<int> widths = sizes();
    const bool collapse = !isCollapsed(handleIndex);
    if (collapse) {
        m_widthsBeforeCollapse[target] = widths[target];
        widths[target + 1] += widths[target];
        widths[target] = 0;
    } else {
        const int restored = m_widthsBeforeCollapse[target];
        m_widthsBeforeCollapse[target] = 0;
        // The width comes back from the widgets to the right, the last one first.
        int needed = restored;
        // Example: to restore 200 from widths 300 and 150, both with minimum 100, the last gives
        // 50 and the other 150. If the minimums leave too little, the widget comes back narrower.
        for (int i = count() - 1; i > target && needed > 0; --i) {
            const int keep = widget(i)->minimumWidth();
            const int take = qMax(0, qMin(needed, widths[i] - keep));
            widths[i] -= take;
            needed -= take;
        }
        widths[target] = restored - needed;
    }
    // The constructor forbids collapsing, which would hold the widget at its minimum, so it is
    // allowed just while the sizes are set.
    setCollapsible(target, collapse);
    setSizes(widths);
    setCollapsible(target, false);
    if (QSplitterHandle *h = handle(handleIndex))
        h->update();
}
