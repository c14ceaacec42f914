#include "app/Application.h"

#include "ui/browser/BrowserStartup.h"
#include "ui/widgets/ErrorBox.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void Application::prepare()
{
    BrowserStartup::beforeApplication();
}

QString Application::qtTranslationFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_ru.qm"));
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    BrowserStartup::afterApplication();
    // Numbers, sizes and dates the Russian way, whatever the system's locale:
    // the interface is Russian throughout.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    setApplicationName(ErrorBox::applicationTitle);
    installQtTranslation();
}

void Application::installQtTranslation()
{
    // The interface is Russian whatever the user's locale says.
    auto *translator = new QTranslator(this);
    if (translator->load(qtTranslationFile()))
        installTranslator(translator);
    else
        delete translator;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    ErrorBox::guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
