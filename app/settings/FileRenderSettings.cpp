/*
 * Starts from the settings the environment gives, then fills in three paths from the "Render"
 * section of the settings file where the matching variable is unset.
 */
#include "app/settings/FileRenderSettings.h"

#include "app/settings/APPConfig.h"
#include "platform/profile/PrivateProfile.h"

#include <QDir>

namespace {

// The path that the environment variable gives, else the file's key when set.
void takeFromFile(QString &setting, const char *variable, const QString &key)
{
    // A variable set to an empty text counts as unset.
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    const QString value = PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Render"), key, QString());
    // A relative path is taken from the settings folder, an absolute one stays as it is.
    if (!value.isEmpty())
        setting = QDir(GetSettingsFolder()).absoluteFilePath(value);
}

} // namespace

RenderSettings loadFileRenderSettings()
{
    RenderSettings settings = RenderSettings::fromEnvironment();
    takeFromFile(settings.stylesheetDir, "NORVALIS_STYLESHEET_DIR", QStringLiteral("StylesheetDir"));
    takeFromFile(settings.caFile, "NORVALIS_CA_FILE", QStringLiteral("CAFile"));
    takeFromFile(settings.templateDir, "NORVALIS_TEMPLATE_DIR", QStringLiteral("TemplateDir"));
    return settings;
}
