/*
 * Looks up the signers' CA file and builds the print stamp from the result of a signature check.
 */
#include "app/settings/SignatureSettingsLoader.h"

#include "app/settings/FileRenderSettings.h"
#include "platform/signature/SignatureResultCache.h"
#include "platform/signature/SignatureStamp.h"
#include "platform/signature/SignatureVerifier.h"

QString loadSignatureCaFile()
{
    return settingsFilePath(QStringLiteral("Signature"), QStringLiteral("CAFile"));
}

QString signaturePrintStamp(const QString &extractPath, const QString &caFile, SignatureResultCache &results)
{
    // Each call has its own verifier; what calls share is the cache passed in.
    SignatureVerifier verifier;
    verifier.setCaFile(caFile);
    const QString stamp = SignatureStamp::html(results.verifyFile(verifier, extractPath));
    // Without a stamp the wrapper and its style are left out too, so nothing is added to the page.
    if (stamp.isEmpty())
        return QString();
    // The strip above the document tells the same on screen.
    return QStringLiteral("<div class=\"norvalis-print-stamp\">"
                          "<style>@media screen{.norvalis-print-stamp{display:none}}</style>\n")
           + stamp + QStringLiteral("</div>\n");
}
