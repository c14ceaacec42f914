#include "ui/browser/BrowserStartup.h"

#include "ui/browser/PageSchemeHandler.h"
#include "engine/render/XmlLibraries.h"

#include <QCoreApplication>
#include <QLoggingCategory>

void BrowserStartup::beforeApplication()
{
    PageSchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine describes its graphics set-up on standard error at every start
    // on a display; QT_LOGGING_RULES can still ask for it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void BrowserStartup::afterApplication()
{
    XmlLibraries::keepNumbersInCNotation();
}
