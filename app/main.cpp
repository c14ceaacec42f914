#include "app/APPMain.h"
#include "app/Application.h"

int main(int argc, char *argv[])
{
    // The program takes no command-line arguments: whatever is given is ignored.
    Application::prepare();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    TformMain formMain;
    formMain.show();
    return app.exec();
}
