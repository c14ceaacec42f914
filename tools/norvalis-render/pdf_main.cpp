// norvalis-render-pdf: norvalis-render --pdf, through the browser engine; it
// runs without a display. norvalis-render starts it for PDF output.
#include "InterruptCleanup.h"
#include "PdfCommand.h"
#include "RenderCommand.h"
#include "ZipInput.h"

#include "ui/browser/BrowserStartup.h"
#include "settings/RenderSettingsLoader.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before the browser engine starts its threads.
    InterruptCleanup::install();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BrowserStartup::beforeApplication();
    QApplication app(argc, argv);
    BrowserStartup::afterApplication();
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    RenderCommand command(QCoreApplication::arguments());
    if (command.runsWithoutRendering() || command.pdfDir().isEmpty()) {
        ZipInput input;
        return command.run(
            [] { return loadRenderSettings(); },
            [&input](const QStringList &paths, QStringList *failed) { return input.expand(paths, failed); });
    }
    return PdfCommand(command).run();
}
