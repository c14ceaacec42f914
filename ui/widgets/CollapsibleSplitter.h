#pragma once

#include <QSplitter>
#include <QVector>

// A horizontal splitter whose handles carry a hot zone in their middle: a click
// there folds away the widget left of the handle, a second click gives it back
// its former width. One widget, the last by default, fills the rest of the
// band: dragging a handle resizes only the widget beside it, folding hands the
// width to the fill widget, and the fill widget gives it back. Dragging never
// makes a widget narrower than its minimum.
class CollapsibleSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit CollapsibleSplitter(QWidget *parent = nullptr);

    // The widget that takes up the width the others give or take; -1: the last.
    void setFillIndex(int index);
    int fillIndex() const;

    // Folds or restores the widget left of handle `handleIndex` (1-based, as QSplitter counts).
    void toggleCollapsed(int handleIndex);
    bool isCollapsed(int handleIndex) const;

    // Moves handle `handleIndex` to x position `pos`: the widget between the
    // handle and the fill widget changes its width, the fill widget makes up
    // the difference, every other widget keeps its width.
    void dragHandle(int handleIndex, int pos);

protected:
    QSplitterHandle *createHandle() override;
    void childEvent(QChildEvent *event) override;

private:
    int minimumWidthOf(int index) const;
    void applyWidths(const QList<int> &widths, int collapsedIndex);

    QVector<int> m_widthsBeforeCollapse;
    int m_fillIndex = -1;
};
