#include "app/settings/RenderSettingsLoader.h"

#include "app/settings/APPConfig.h"
#include "app/settings/SignatureSettingsLoader.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/signature/SignatureResultCache.h"

#include <QDir>

namespace {

// The path that the environment variable gives, else the file's key when set.
void takeFromFile(QString &setting, const char *variable, const QString &key)
{
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    const QString value = PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Render"), key, QString());
    if (!value.isEmpty())
        setting = QDir(GetSettingsFolder()).absoluteFilePath(value);
}

} // namespace

RenderSettings loadRenderSettings(std::shared_ptr<SignatureResultCache> signatureResults)
{
    if (!signatureResults)
        signatureResults = std::make_shared<SignatureResultCache>();
    RenderSettings settings = RenderSettings::fromEnvironment();
    takeFromFile(settings.stylesheetDir, "NORVALIS_STYLESHEET_DIR", QStringLiteral("StylesheetDir"));
    takeFromFile(settings.caFile, "NORVALIS_CA_FILE", QStringLiteral("CAFile"));
    takeFromFile(settings.templateDir, "NORVALIS_TEMPLATE_DIR", QStringLiteral("TemplateDir"));
    const QString signatureCaFile = loadSignatureCaFile();
    settings.pageAddition = [signatureCaFile, signatureResults](const QString &extractPath) {
        return signaturePrintStamp(extractPath, signatureCaFile, *signatureResults);
    };
    return settings;
}
