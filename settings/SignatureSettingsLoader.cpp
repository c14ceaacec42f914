/*
 * Each call makes a new checker from the CA path configured at that moment, so callers that should
 * share one must pass it on.
 */
#include "settings/SignatureSettingsLoader.h"

#include "engine/signature/SignatureChecker.h"
#include "settings/FileRenderSettings.h"

QString loadSignatureCaFile()
{
    return settingsFilePath(QStringLiteral("Signature"), QStringLiteral("CAFile"));
}

std::shared_ptr<SignatureChecker> loadSignatureChecker(std::shared_ptr<SignatureResultCache> results)
{
    return std::make_shared<SignatureChecker>(loadSignatureCaFile(), std::move(results));
}
