#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown in
// the default error box and the program goes on. Qt's own dialogs, buttons and
// context menus speak Russian when Qt's translations are installed.
class Application : public QApplication
{
    Q_OBJECT
public:
    // What must happen before the application object exists (the browser's
    // URL scheme, shared GL contexts for the web views).
    static void prepare();

    // Qt's Russian catalogue in Qt's translations folder.
    static QString qtTranslationFile();

    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Installs Qt's Russian catalogue; without it Qt's texts stay English.
    void installQtTranslation();
};
