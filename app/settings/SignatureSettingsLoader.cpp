#include "app/settings/SignatureSettingsLoader.h"

#include "app/settings/APPConfig.h"
#include "platform/profile/PrivateProfile.h"

#include <QDir>

QString loadSignatureCaFile()
{
    const QString value =
        PrivateProfile::readString(GetSettingsFile(), QStringLiteral("Signature"), QStringLiteral("CAFile"), QString());
    return value.isEmpty() ? QString() : QDir(GetSettingsFolder()).absoluteFilePath(value);
}
