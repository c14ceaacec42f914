#include "app/APPMain.h"
#include "app/Application.h"
#include "settings/RenderSettingsLoader.h"
#include "app/TerminationSignals.h"
#include "ui/browser/BrowserContext.h"
#include "settings/SignatureSettingsLoader.h"

int main(int argc, char *argv[])
{
    // The one argument the program takes: an extract or a ZIP to open. It is
    // read before Qt sees the command line, which Qt is not given.
    const QString fileToOpen = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Application::prepare();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    // Taken over first: a signal that comes while the window is made waits in
    // the pipe for the event loop.
    TerminationSignals terminationSignals;
    // The strip above a signed extract and the stamp on its pages share one
    // check, with the CA file read here once.
    const auto signatures = loadSignatureChecker();
    BrowserContext browsers(loadRenderSettings(signatures));
    TformMain formMain(browsers, signatures);
    // The end of the user's session closes the windows as the user would, open
    // dialogs first: the main window keeps its folder and empties the
    // temporary folder, and the program ends with its last window.
    QObject::connect(&terminationSignals, &TerminationSignals::received, &formMain, &TformMain::endSession);
    formMain.show();
    if (!fileToOpen.isEmpty())
        formMain.OpenFile(fileToOpen);
    return app.exec();
}
