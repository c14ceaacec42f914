/*
 * Decides whether one part of a stylesheet may load an address, by a chain of tests on where that
 * part came from: unknown, built in, local, then remote. The first test that matches settles the
 * answer, so the later ones can rely on the earlier cases being gone. XsltDocumentLoader asks
 * before it loads and reports a non-empty answer as the reason for the failure.
 */
#include "platform/render/StylesheetAccessPolicy.h"

#include "platform/render/ExtractTemplates.h"
#include "platform/render/ResourceAddress.h"

QString StylesheetAccessPolicy::refusal(const QByteArray &codeAddress, const QByteArray &target)
{
    if (codeAddress.isEmpty()) {
        return QStringLiteral("не удалось определить, из какой части таблицы стилей запрошен %1")
            .arg(ResourceAddress::forDisplay(target));
    }
    if (ExtractTemplates::isBuiltIn(codeAddress)) {
        if (ExtractTemplates::isBuiltIn(target))
            return {};
        return QStringLiteral("встроенный шаблон %1 может читать только другие встроенные шаблоны, не %2")
            .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
    }
    // Unknown and built-in callers have returned by now, so code that is not remote here is the
    // user's own file and is not restricted.
    if (!ResourceAddress::isRemote(codeAddress))
        return {};
    const QByteArray site = ResourceAddress::origin(codeAddress);
    if (ResourceAddress::isLocalFile(target)) {
        return QStringLiteral("таблица стилей %1 загружена из сети и не может читать локальный файл %2")
            .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
    }
    if (ResourceAddress::origin(target) != site) {
        return QStringLiteral("таблица стилей %1 может загружать файлы только со своего сайта (%2)")
            .arg(ResourceAddress::forDisplay(codeAddress), QString::fromLatin1(site));
    }
    return {};
}
