#include "app/APPMain.h"
#include "app/Application.h"
#include "app/settings/RenderSettingsLoader.h"
#include "app/TerminationSignals.h"
#include "platform/browser/BrowserContext.h"

int main(int /*argc*/, char *argv[])
{
    // The program takes no command-line arguments: whatever is given is ignored.
    Application::prepare();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    // The end of the user's session closes the windows as the user would, open
    // dialogs first: the main window keeps its folder and empties the
    // temporary folder, and the program ends with its last window.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, &QApplication::closeAllWindows);
    BrowserContext browsers(loadRenderSettings());
    TformMain formMain(browsers);
    formMain.show();
    return app.exec();
}
