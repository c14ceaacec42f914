/*
 * Stacks text and picture labels in a column that scrolls vertically. Both kinds are created by
 * addItem, which inserts them above a trailing stretch, and are then set up by addText or
 * addPicture. The stretch takes any spare height, so a short list stays at the top.
 */
#include "app/info/ScrollBox.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSpace = 10;

} // namespace

ScrollBox::ScrollBox(int bottomSpace, QWidget *parent) : QScrollArea(parent)
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    m_stack = new QVBoxLayout(content);
    m_stack->setContentsMargins(kSpace, kSpace, kSpace, bottomSpace);
    m_stack->setSpacing(kSpace);
    m_stack->addStretch(1);
    setWidget(content);
    // Keeps the content as wide as the viewport, which is what makes long texts wrap; the
    // horizontal bar can therefore stay off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setTracking(true);
}

QLabel *ScrollBox::addItem(const QString &name)
{
    auto *item = new QLabel(widget());
    item->setObjectName(name);
    // The stretch must remain last: with it alone count() is 1 and the first item goes to index 0,
    // the next one to index 1.
    m_stack->insertWidget(m_stack->count() - 1, item);
    return item;
}

QLabel *ScrollBox::addText(const QString &name, const QString &text)
{
    QLabel *label = addItem(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    return label;
}

QLabel *ScrollBox::addPicture(const QString &name, const QString &resource)
{
    QLabel *picture = addItem(name);
    const QPixmap pixmap(resource);
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Narrower than its image, the box shows the middle of the picture.
    picture->setMinimumWidth(1);
    picture->setFixedHeight(pixmap.height());
    return picture;
}
