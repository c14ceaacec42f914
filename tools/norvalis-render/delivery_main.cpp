// norvalis-render-delivery: norvalis-render for ZIP deliveries and signed
// extracts (libzip, OpenSSL); norvalis-render starts it for them.
#include "InterruptCleanup.h"
#include "RenderCommand.h"
#include "ZipInput.h"

#include "settings/RenderSettingsLoader.h"
#include "engine/render/XmlLibraries.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    InterruptCleanup::install();
    QCoreApplication app(argc, argv);
    XmlLibraries::keepNumbersInCNotation();
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    ZipInput input;
    return RenderCommand(QCoreApplication::arguments())
        .run([] { return loadRenderSettings(); },
             [&input](const QStringList &paths, QStringList *failed) { return input.expand(paths, failed); });
}
