#include "settings/FileRenderSettings.h"

#include "settings/APPConfig.h"
#include "core/profile/PrivateProfile.h"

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

} // namespace

QString settingsFilePath(const QString &section, const QString &key)
{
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
        bool isNumber = false;
        const qint64 megabytes = PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Render"),
                                                            QStringLiteral("MaxMemoryMB"), QString())
                                     .trimmed()
                                     .toLongLong(&isNumber);
        if (isNumber && megabytes > 0 && megabytes <= (1LL << 30))
            settings.maxMemoryBytes = megabytes << 20;
    }
    return settings;
}
