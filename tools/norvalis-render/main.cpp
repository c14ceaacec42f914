// norvalis-render: writes the page the document view shows for an extract,
// as HTML or, with --pdf, as PDF through the browser engine.
#include "RenderCommand.h"

#include "app/Application.h"

#include <QCoreApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // PDF output needs the browser engine and so a GUI application; it runs
    // without a display.
    const bool pdf = RenderCommand::wantsPdf(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (pdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Application::prepare();
        app = std::make_unique<Application>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    return RenderCommand(QCoreApplication::arguments()).run();
}
