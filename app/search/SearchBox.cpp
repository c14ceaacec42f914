/*
 * Extends a line edit with two icon buttons and reports complete key strokes. Clicks and
 * Ctrl+Enter end in the same buttonClicked signal. The three event handlers share m_pressedKeys: a
 * press adds the key, a release removes it and emits keyUp only if it was there, and losing the
 * focus empties the set. Each handler then passes its event to QLineEdit, so editing goes on as
 * usual.
 */
#include "app/search/SearchBox.h"

#include "ui/widgets/ImageList.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>

const QColor SearchBox::resultColor = QColor(255, 228, 228);

QColor SearchBox::windowColor()
{
    // Read from the application's palette, not the box's own, so it stays the untinted colour
    // after setColor().
    return QGuiApplication::palette().color(QPalette::Base);
}

SearchBox::SearchBox(QWidget *parent) : QLineEdit(parent)
{
    setToolTip(QStringLiteral("Поиск по выпискам"));
    // Each trailing button goes left of those added before it.
    addButton(ResetButton, ImageList::Reset, QStringLiteral("Сброс"));
    addButton(SearchButton, ImageList::Search, QStringLiteral("Поиск"));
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
    // Any other index gives null and does not reach past the two-element array.
    return index == SearchButton || index == ResetButton ? m_buttons[index] : nullptr;
}

QColor SearchBox::color() const
{
    return palette().color(QPalette::Base);
}

void SearchBox::setColor(const QColor &color)
{
    // Works on a copy of the current palette, so that only the background changes.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Base, color);
    setPalette(tinted);
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    // Noted before anything it does can open a window and take the focus away.
    if (!event->isAutoRepeat())
        m_pressedKeys.insert(event->key());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Holding the keys down searches once, as repeats are skipped. Further modifiers do not
    // matter: Ctrl+Shift+Enter counts too.
    if (enter && (event->modifiers() & Qt::ControlModifier) && !event->isAutoRepeat())
        Q_EMIT buttonClicked(SearchButton);
    QLineEdit::keyPressEvent(event);
}

void SearchBox::keyReleaseEvent(QKeyEvent *event)
{
    // The repeat test comes first: an auto-repeat release must not remove a key that is still
    // held, or its real release would go unreported.
    if (!event->isAutoRepeat() && m_pressedKeys.remove(event->key()))
        Q_EMIT keyUp(event->key(), event->modifiers());
    QLineEdit::keyReleaseEvent(event);
}

void SearchBox::focusOutEvent(QFocusEvent *event)
{
    // A key held while a message box or a dialog opens is let go there.
    m_pressedKeys.clear();
    QLineEdit::focusOutEvent(event);
}
