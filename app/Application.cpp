#include "app/Application.h"

#include "app/ErrorBox.h"
#include "platform/browser/PageSchemeHandler.h"
#include "platform/browser/RenderService.h"

void Application::prepare()
{
    PageSchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(ErrorBox::applicationTitle);
    // Renders nobody will look at any more must not hold up the end.
    connect(this, &QCoreApplication::aboutToQuit, this, [] { RenderService::instance().cancelPending(); });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    ErrorBox::guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
