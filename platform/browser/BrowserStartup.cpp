/*
 * Splits the browser setup in two: the scheme and context sharing must precede the application
 * object, the number notation follows it.
 */
#include "platform/browser/BrowserStartup.h"

#include "platform/browser/PageSchemeHandler.h"
#include "platform/render/XmlLibraries.h"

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
