#pragma once

#include <QHash>
#include <QList>
#include <QToolBar>

// The toolbar: docks at any edge, never floats, may be closed, and the user
// may take buttons off it and put them back. Its designed form comes back at
// every start, since nothing of it is stored.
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
