#include "ui/browser/BrowserStartup.h"

#include "ui/browser/PageSchemeHandler.h"
#include "engine/render/XmlLibraries.h"

#include <QCoreApplication>

void BrowserStartup::beforeApplication()
{
    PageSchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void BrowserStartup::afterApplication()
{
    XmlLibraries::keepNumbersInCNotation();
}
