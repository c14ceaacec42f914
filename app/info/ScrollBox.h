#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

// A scroll box whose items are stacked from the top: each spans the box's
// width less 10 pixels on either side and keeps 10 pixels above it; texts wrap
// their words and take the height of the wrapped text, pictures keep the height
// of their image and are centred across the width.
class ScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    // `bottomSpace`: the room kept below the last item.
    ScrollBox(int bottomSpace, QWidget *parent);

    QLabel *addText(const QString &name, const QString &text);
    QLabel *addPicture(const QString &name, const QString &resource);

private:
    QLabel *addItem(const QString &name);

    QVBoxLayout *m_stack = nullptr;
};
