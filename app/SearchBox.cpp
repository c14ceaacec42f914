/*
 * A line edit with two trailing buttons that reports what the user does and runs no search itself.
 * Button clicks and Ctrl+Enter both end in buttonClicked with a button's index, while key releases
 * go out through keyUp. A tint set by setColor stays in the widget's own palette; windowColor
 * reads the application's palette.
 */
#include "app/SearchBox.h"

#include "app/ImageList.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>

const QColor SearchBox::resultColor = QColor(255, 228, 228);

QColor SearchBox::windowColor()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

SearchBox::SearchBox(QWidget *parent) : QLineEdit(parent)
{
    setToolTip(QStringLiteral("Поиск по выпискам"));
    addButton(SearchButton, ImageList::Search, QStringLiteral("Поиск"));
    addButton(ResetButton, ImageList::Reset, QStringLiteral("Сброс"));
}

QAction *SearchBox::addButton(int index, int imageIndex, const QString &caption)
{
    QAction *action = addAction(ImageList::icon(imageIndex), QLineEdit::TrailingPosition);
    action->setText(caption);
    action->setToolTip(caption);
    action->setObjectName(QStringLiteral("beSearchButton%1").arg(index));
    connect(action, &QAction::triggered, this, [this, index] { Q_EMIT buttonClicked(index); });
    m_buttons[index] = action;
    return action;
}

QAction *SearchBox::button(int index) const
{
    // Just the two known indexes reach m_buttons; any other gives null.
    return index == SearchButton || index == ResetButton ? m_buttons[index] : nullptr;
}

QColor SearchBox::color() const
{
    return palette().color(QPalette::Base);
}

void SearchBox::setColor(const QColor &color)
{
    QPalette tinted = palette();
    tinted.setColor(QPalette::Base, color);
    setPalette(tinted);
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat is left out so that holding the keys down asks for one search, not a stream of
    // them.
    if (enter && (event->modifiers() & Qt::ControlModifier) && !event->isAutoRepeat())
        Q_EMIT buttonClicked(SearchButton);
    QLineEdit::keyPressEvent(event);
}

void SearchBox::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        Q_EMIT keyUp(event->key(), event->modifiers());
    QLineEdit::keyReleaseEvent(event);
}
