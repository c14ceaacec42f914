/*
 * Gives the information windows their common look, position and closing keys. Showing the window
 * looks up the visible main window and centres over it, or on the primary screen if there is none.
 * Key presses are checked before QDialog sees them, so that Esc, and Enter where no default button
 * is visible, end the window with reject().
 */
#include "app/info/SecondaryWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

SecondaryWindow::SecondaryWindow(const QString &fontFamily) : QDialog(nullptr)
{
    QFont font(fontFamily);
    font.setPixelSize(11);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

// An owner at left 100 and 1000 wide with a frame 400 wide gives 100 + 600 / 2 = 400. A frame
// wider than its owner can give a negative offset: owner at 0 and 300 wide, frame 500, gives -100,
// which is raised to the desktop's left edge.
QPoint SecondaryWindow::centredPosition(const QRect &owner, const QSize &frameSize, const QRect &desktop)
{
    const int left = owner.left() + (owner.width() - frameSize.width()) / 2;
    const int top = owner.top() + (owner.height() - frameSize.height()) / 2;
    return {qMax(left, desktop.left()), qMax(top, desktop.top())};
}

void SecondaryWindow::setFixedClientSize(int width, int height)
{
    // Spelled out, so that no default adds minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(width, height);
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the window then stays where the user left it.
    if (!event->spontaneous())
        centreOverMainWindow();
    QDialog::showEvent(event);
}

// Esc closes the window as its title bar's button does; so do Enter and
// Return in a window without a default button (the help window), where
// the dialog would otherwise ignore them.
void SecondaryWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Escape || (enter && !hasDefaultButton()))) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SecondaryWindow::hasDefaultButton() const
{
    // The search covers nested children too, so a default button inside a container also keeps
    // Enter for itself.
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(),
                       [](const QPushButton *button) { return button->isDefault() && button->isVisible(); });
}

QWidget *SecondaryWindow::mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

void SecondaryWindow::centreOverMainWindow()
{
    const QWidget *owner = mainWindow();
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Frame sizes are used on both sides, so title bars count in the centring. The limit is the
    // virtual desktop, not one screen: a main window on a monitor left of the primary one has
    // negative coordinates, and those must stay allowed.
    const QRect ownerRect = owner ? owner->frameGeometry() : screen->availableGeometry();
    move(centredPosition(ownerRect, frameGeometry().size(), screen->virtualGeometry()));
}
