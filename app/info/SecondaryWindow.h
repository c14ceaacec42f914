#pragma once

#include <QDialog>

// The frame of the information windows: made without an owner, painted in the
// face colour of buttons, centred over the main window each time it is shown,
// and closed by its own buttons, the title bar or Esc.
class SecondaryWindow : public QDialog
{
    Q_OBJECT
public:
    // The window's font: the family at a height of 11 pixels.
    explicit SecondaryWindow(const QString &fontFamily);

protected:
    // A dialog frame that the user can neither resize, minimise nor maximise:
    // a title bar with the close button, client area `width` × `height`.
    void setFixedClientSize(int width, int height);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The top-left corner for a window of `frameSize` centred over `owner`,
    // kept inside the desktop's left and top edges.
    static QPoint centredPosition(const QRect &owner, const QSize &frameSize, const QRect &desktop);
    static QWidget *mainWindow();
    bool hasDefaultButton() const;
    void centreOverMainWindow();
};
