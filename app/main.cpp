#include "app/APPMain.h"
#include "app/Application.h"
#include "app/RenderSettingsLoader.h"
#include "platform/browser/RenderService.h"

int main(int argc, char *argv[])
{
    // The program takes no command-line arguments: whatever is given is ignored.
    Application::prepare();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    RenderService::instance().configure(loadRenderSettings());
    TformMain formMain;
    formMain.show();
    return app.exec();
}
