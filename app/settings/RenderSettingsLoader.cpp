/*
 * Adds to the loaded render settings a callback that makes the signature stamp for an extract. The
 * CA path is read once, here, and the callback shares ownership of the cache, which therefore
 * lives as long as the callback does.
 */
#include "app/settings/RenderSettingsLoader.h"

#include "app/settings/FileRenderSettings.h"
#include "app/settings/SignatureSettingsLoader.h"
#include "platform/signature/SignatureResultCache.h"

RenderSettings loadRenderSettings(std::shared_ptr<SignatureResultCache> signatureResults)
{
    if (!signatureResults)
        signatureResults = std::make_shared<SignatureResultCache>();
    RenderSettings settings = loadFileRenderSettings();
    const QString signatureCaFile = loadSignatureCaFile();
    settings.pageAddition = [signatureCaFile, signatureResults](const QString &extractPath) {
        return signaturePrintStamp(extractPath, signatureCaFile, *signatureResults);
    };
    return settings;
}
