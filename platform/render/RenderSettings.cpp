#include "platform/render/RenderSettings.h"

#include <QStandardPaths>

RenderSettings RenderSettings::fromEnvironment()
{
    RenderSettings settings;
    // The generic cache location does not depend on the application's name, so
    // the command-line tools and the program share one cache.
    settings.cacheDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                        + QStringLiteral("/Norvalis/stylesheets");
    settings.stylesheetDir = qEnvironmentVariable("NORVALIS_STYLESHEET_DIR");
    settings.caFile = qEnvironmentVariable("NORVALIS_CA_FILE");
    return settings;
}
