#pragma once

#include <QColor>
#include <QLineEdit>
#include <QSet>

class QAction;

// The search box above the extract list: one line of text with two buttons
// that show only their icons, "Поиск" (0, the default button, which Ctrl+Enter
// presses) and "Сброс" (1), in that order from left to right. Its background
// shows whether a search result is listed.
class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    enum Button { SearchButton = 0, ResetButton = 1 };

    // The light pink of a listed search result (red 255, green 228, blue 228).
    static const QColor resultColor;
    // The system's colour of text boxes.
    static QColor windowColor();

    explicit SearchBox(QWidget *parent = nullptr);

    QAction *button(int index) const;
    QColor color() const;
    void setColor(const QColor &color);

Q_SIGNALS:
    // A button was pressed: clicked, or the default one by Ctrl+Enter.
    void buttonClicked(int index);
    // A key whose press the box received was released (auto-repeat aside),
    // whatever the modifiers. The release of a key pressed elsewhere (the
    // Enter that closed a message box, the Esc that cancelled a dialog) and of
    // one pressed before the box lost the focus does not count.
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QAction *addButton(int index, int imageIndex, const QString &caption);

    QAction *m_buttons[2] = {};
    QSet<int> m_pressedKeys;
};
