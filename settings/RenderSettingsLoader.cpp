/*
 * Adds the signature stamp to the file and environment settings; the pageAddition callback holds a
 * share of the checker, which thus outlives the caller's pointer.
 */
#include "settings/RenderSettingsLoader.h"

#include "engine/signature/SignatureChecker.h"
#include "settings/FileRenderSettings.h"
#include "settings/SignatureSettingsLoader.h"

RenderSettings loadRenderSettings(std::shared_ptr<const SignatureChecker> signatures)
{
    if (!signatures)
        signatures = loadSignatureChecker();
    RenderSettings settings = loadFileRenderSettings();
    settings.pageAddition = [signatures](const QString &extractPath) { return signatures->printStamp(extractPath); };
    return settings;
}
