#include "settings/FileRenderSettings.h"

#include "settings/APPConfig.h"
#include "core/profile/PrivateProfile.h"
#include "engine/render/ScriptPermission.h"

#include <QDir>

namespace {

// The path that the environment variable gives, else the file's key when set.
void takeFromFile(QString &setting, const char *variable, const QString &key)
{
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    const QString value = settingsFilePath(QStringLiteral("Render"), key);
    if (!value.isEmpty())
        setting = value;
}

// A whole number from 1 to max under the render key, else fallback.
qint64 numberUnder(const QString &key, qint64 max, qint64 fallback)
{
    bool isNumber = false;
    const qint64 value = PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Render"), key, QString())
                             .trimmed()
                             .toLongLong(&isNumber);
    return isNumber && value > 0 && value <= max ? value : fallback;
}

// The hosts of "ScriptHosts" when the key is there (an empty value: none),
// else the defaults.
void takeScriptSettings(RenderSettings &settings)
{
    // No value read from the file holds a NUL: it marks a missing key.
    const QString missing(QChar(0));
    const QString hosts =
        PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Render"), QStringLiteral("ScriptHosts"), missing);
    if (hosts != missing)
        settings.scriptHosts = ScriptPermission::hostsFrom(hosts);
    settings.scriptTimeLimitMs =
        int(numberUnder(QStringLiteral("ScriptSeconds"), 24 * 60 * 60, settings.scriptTimeLimitMs / 1000) * 1000);
}

} // namespace

QString settingsFilePath(const QString &section, const QString &key)
{
    // A relative value is taken from the settings folder, an absolute one stays as it is. An empty
    // value must return early, or it would become the settings folder itself.
    const QString value = PrivateProfile::readString(GetSettingsFile(), section, key, QString());
    return value.isEmpty() ? QString() : QDir(GetSettingsFolder()).absoluteFilePath(value);
}

RenderSettings loadFileRenderSettings()
{
    RenderSettings settings = RenderSettings::fromEnvironment();
    takeFromFile(settings.stylesheetDir, "NORVALIS_STYLESHEET_DIR", QStringLiteral("StylesheetDir"));
    takeFromFile(settings.caFile, "NORVALIS_CA_FILE", QStringLiteral("CAFile"));
    takeFromFile(settings.templateDir, "NORVALIS_TEMPLATE_DIR", QStringLiteral("TemplateDir"));
    if (qEnvironmentVariableIsEmpty("NORVALIS_MAX_MEMORY_MB")) {
        if (const qint64 megabytes = numberUnder(QStringLiteral("MaxMemoryMB"), 1LL << 30, 0))
            settings.maxMemoryBytes = megabytes << 20;
    }
    takeScriptSettings(settings);
    return settings;
}
