#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown in
// the default error box and the program goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    // What must happen before the application object exists (the browser's
    // URL scheme, shared GL contexts for the web views).
    static void prepare();

    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
