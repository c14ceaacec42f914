#pragma once

#include <QSplitterHandle>

class CollapsibleSplitter;

// A splitter handle with a hot zone in its middle that folds the widget left of
// it; dragged elsewhere, it lets its splitter decide which widget follows.
class CollapsibleSplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    static constexpr int HotZoneLength = 48;

    CollapsibleSplitterHandle(Qt::Orientation orientation, CollapsibleSplitter *parent);

    QRect hotZone() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int indexInSplitter() const;

    bool m_pressedInHotZone = false;
    int m_dragOffset = 0;
};
