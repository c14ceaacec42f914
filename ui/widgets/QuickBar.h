#pragma once

#include <QHash>
#include <QList>
#include <QToolBar>

// The toolbar: docks at any edge, never floats, may be closed, and the user
// may take buttons off it and put them back. Its designed form comes back at
// every start, since nothing of it is stored. A button shows its action's hint
// (the action's status tip) as its tooltip; one whose action has no hint shows
// none, not Qt's fallback of the caption.
class QuickBar : public QToolBar
{
    Q_OBJECT
public:
    explicit QuickBar(const QString &title, QWidget *parent = nullptr);

    // Appends a designed button for `action`; `buttonName` becomes the object
    // name of its tool button.
    void addDesignedButton(QAction *action, const QString &buttonName,
                           Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon);
    void addDesignedSeparator();

    bool isButtonShown(QAction *action) const;
    void setButtonShown(QAction *action, bool shown);

    // The checkable entries that take buttons off the bar and put them back.
    QList<QAction *> customizeActions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QAction *action = nullptr; // null for a separator
        QString buttonName;
        Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon;
        QAction *separator = nullptr;
    };

    void styleButton(const Item &item);
    QAction *nextShownItem(int designedIndex) const;

    QList<Item> m_items;
};
