#include "engine/render/RenderSettings.h"

#include "engine/render/MemoryBudget.h"

#include <QStandardPaths>

namespace {

// A whole number from 1 to max from the environment, else fallback.
qint64 numberFromEnvironment(const char *name, qint64 max, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).trimmed().toLongLong(&ok);
    return ok && value > 0 && value <= max ? value : fallback;
}

} // namespace

RenderSettings RenderSettings::fromEnvironment()
{
    RenderSettings settings;
    // The generic cache location does not depend on the application's name, so
    // the command-line tools and the program share one cache.
    settings.cacheDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                        + QStringLiteral("/Norvalis/stylesheets");
    settings.stylesheetDir = qEnvironmentVariable("NORVALIS_STYLESHEET_DIR");
    settings.caFile = qEnvironmentVariable("NORVALIS_CA_FILE");
    settings.templateDir = qEnvironmentVariable("NORVALIS_TEMPLATE_DIR");
    settings.transformTimeLimitMs =
        numberFromEnvironment("NORVALIS_TRANSFORM_SECONDS", 24 * 60 * 60, settings.transformTimeLimitMs / 1000) * 1000;
    settings.transformMemoryLimitBytes =
        numberFromEnvironment("NORVALIS_TRANSFORM_MEGABYTES", 1024 * 1024, settings.transformMemoryLimitBytes >> 20)
        << 20;
    settings.maxMemoryBytes =
        numberFromEnvironment("NORVALIS_MAX_MEMORY_MB", 1LL << 30, MemoryBudget::defaultBytes() >> 20) << 20;
    return settings;
}
