// norvalis-render: writes the page the document view shows for an extract as
// HTML. Plain extracts are rendered here, with no more than the renderer
// loaded; ZIP deliveries and signed extracts go to norvalis-render-delivery,
// --pdf to norvalis-render-pdf. Each run pays for its start and its exit, so
// both are kept to what rendering needs.
#include "RenderCommand.h"
#include "ToolHandover.h"

#include "settings/FileRenderSettings.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // Rendering needs no application object (no event loop, no plugins).
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Parsed as the companion programs parse them: what follows "--" is a file
    // whatever its name, "--pdf=x.xml" too.
    RenderCommand command(arguments);
    if (command.runsWithoutRendering()) {
        // The usage text names the program as it was started, which takes one.
        QCoreApplication app(argc, argv);
        return RenderCommand(QCoreApplication::arguments()).run(loadFileRenderSettings);
    }
    if (!command.pdfDir().isEmpty())
        return handOverTo("norvalis-render-pdf", argv);
    if (command.needsDeliverySupport())
        return handOverTo("norvalis-render-delivery", argv);
    const int status = command.run(loadFileRenderSettings);
    // Everything is written and closed: the libraries' clean-up at exit would only cost time.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
