#pragma once

#include <QSplitter>
#include <QVector>

// A horizontal splitter whose handles carry a hot zone in their middle: a click
// there folds away the widget left of the handle, a second click gives it back
// its former width. Dragging never makes a widget narrower than its minimum.
class CollapsibleSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit CollapsibleSplitter(QWidget *parent = nullptr);

    // Folds or restores the widget left of handle `handleIndex` (1-based, as QSplitter counts).
    void toggleCollapsed(int handleIndex);
    bool isCollapsed(int handleIndex) const;

protected:
    QSplitterHandle *createHandle() override;
    void childEvent(QChildEvent *event) override;

private:
    QVector<int> m_widthsBeforeCollapse;
};
