/*
 * Keeps a toolbar's designed layout apart from what it currently shows. m_items records buttons
 * and separators in designed order and never shrinks, while the toolbar's own actions() tells
 * which are present. Hiding a button removes only its action from the bar; showing it again uses
 * m_items to find its place.
 */
#include "ui/widgets/QuickBar.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

QuickBar::QuickBar(const QString &title, QWidget *parent) : QToolBar(title, parent)
{
    setFloatable(false);
    setMovable(true);
    setAllowedAreas(Qt::AllToolBarAreas);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void QuickBar::addDesignedButton(QAction *action, const QString &buttonName, Qt::ToolButtonStyle style)
{
    Item item{action, buttonName, style, nullptr};
    // The action must be on the bar before styleButton() runs, because the tool button it looks up
    // is created by this call.
    addAction(action);
    styleButton(item);
    m_items.append(item);
}

void QuickBar::addDesignedSeparator()
{
    Item item;
    item.separator = addSeparator();
    m_items.append(item);
}

void QuickBar::styleButton(const Item &item)
{
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(item.action))) {
        button->setObjectName(item.buttonName);
        button->setToolButtonStyle(item.style);
        button->installEventFilter(this);
    }
}

bool QuickBar::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the tooltip event, so Qt never gets to show its fallback text.
    if (event->type() == QEvent::ToolTip) {
        const auto *button = qobject_cast<QToolButton *>(watched);
        if (button && button->defaultAction() && button->defaultAction()->statusTip().isEmpty())
            return true;
    }
    return QToolBar::eventFilter(watched, event);
}

bool QuickBar::isButtonShown(QAction *action) const
{
    return actions().contains(action);
}

QAction *QuickBar::nextShownItem(int designedIndex) const
{
    const QList<QAction *> present = actions();
    // Hidden neighbours are skipped: for A, B, separator, C with A and B hidden, restoring A
    // yields the separator. Null means nothing later is shown, and insertAction() then appends.
    for (int i = designedIndex + 1; i < m_items.size(); ++i) {
        QAction *candidate = m_items[i].action ? m_items[i].action : m_items[i].separator;
        if (present.contains(candidate))
            return candidate;
    }
    return nullptr;
}

void QuickBar::setButtonShown(QAction *action, bool shown)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].action != action || isButtonShown(action) == shown)
            continue;
        if (shown) {
            insertAction(nextShownItem(i), action);
            // Removing the action destroyed its tool button, so the new one needs its name, style
            // and event filter again.
            styleButton(m_items[i]);
        } else {
            removeAction(action);
        }
        return;
    }
}

QList<QAction *> QuickBar::customizeActions()
{
    QList<QAction *> entries;
    for (const Item &item : std::as_const(m_items)) {
        if (!item.action)
            continue;
        // The entries have no parent, so the caller must take ownership of them.
        auto *entry = new QAction(item.action->icon(), item.action->text());
        entry->setCheckable(true);
        // Set before the connection is made, so that the initial state does not trigger
        // setButtonShown().
        entry->setChecked(isButtonShown(item.action));
        QAction *target = item.action;
        connect(entry, &QAction::toggled, this, [this, target](bool on) { setButtonShown(target, on); });
        entries.append(entry);
    }
    return entries;
}
