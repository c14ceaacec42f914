/*
 * Sorts the address of a stylesheet part into a kind of source and decides from that whether the
 * part may load a target. Both public methods start from standingOf, which yields the source with
 * the site or folder it is tied to; refusal then tests the target against these, and zone packs
 * the same facts into a key. The two have to stay in step: whatever refusal depends on must show
 * in the key. The object keeps only the two resolved folders, and its methods change nothing.
 */
#include "engine/render/StylesheetAccessPolicy.h"

#include "engine/render/ExtractTemplates.h"
#include "engine/render/ResolvedPath.h"
#include "engine/render/ResourceAddress.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The kind of address is tested first, so localPath is asked only about local files. The path is
// resolved before the comparison, as the folder was, so that both are in the same form.
bool isLocalFileInside(const QByteArray &address, const QString &folder)
{
    return ResourceAddress::isLocalFile(address)
           && ResolvedPath::isInside(ResolvedPath::file(ResourceAddress::localPath(address)), folder);
}

} // namespace

// The folders are resolved once here because standingOf compares them with resolved paths and cuts
// out the host by the length of m_stylesheetDir.
StylesheetAccessPolicy::StylesheetAccessPolicy(const QString &templateDir, const QString &stylesheetDir)
    : m_templateDir(ResolvedPath::folder(templateDir)), m_stylesheetDir(ResolvedPath::folder(stylesheetDir))
{}

StylesheetAccessPolicy::Standing StylesheetAccessPolicy::standingOf(const QByteArray &codeAddress) const
{
    // An address that is empty, or is neither built-in, remote nor a local file, keeps the default
    // Source::Unknown, and refusal then turns down every target.
    Standing standing;
    if (codeAddress.isEmpty())
        return standing;
    if (ExtractTemplates::isBuiltIn(codeAddress)) {
        standing.source = Source::BuiltIn;
    } else if (ResourceAddress::isRemote(codeAddress)) {
        standing.source = Source::Site;
        standing.site = ResourceAddress::origin(codeAddress);
    } else if (ResourceAddress::isLocalFile(codeAddress)) {
        const QString path = ResolvedPath::file(ResourceAddress::localPath(codeAddress));
        // The template folder is tested first, so a file that lies in both folders counts as the
        // user's own template.
        if (ResolvedPath::isInside(path, m_templateDir)) {
            standing.source = Source::UserTemplate;
        } else if (ResolvedPath::isInside(path, m_stylesheetDir)) {
            // <stylesheet folder>/<host>/<path>
            const QString host = path.mid(m_stylesheetDir.size() + 1).section(QLatin1Char('/'), 0, 0);
            // With the folder "/s", the path "/s/Site.test/a/b.xsl" loses its first 3 characters
            // and is cut at the next slash, which leaves "Site.test". The site becomes "site.test"
            // for comparing with host names, while the folder keeps the spelling on disk,
            // "/s/Site.test".
            standing.source = Source::SiteCopy;
            standing.site = host.toLower().toUtf8();
            standing.folder = m_stylesheetDir + QLatin1Char('/') + host;
        } else {
            standing.source = Source::Data;
            standing.folder = QFileInfo(path).path();
        }
    }
    return standing;
}

// A site is keyed by its origin and a copy by its host, under different words, since refusal tests
// the two differently.
QByteArray StylesheetAccessPolicy::zone(const QByteArray &codeAddress) const
{
    const Standing standing = standingOf(codeAddress);
    switch (standing.source) {
    case Source::Unknown:
        return {};
    case Source::BuiltIn:
        return "built-in";
    case Source::UserTemplate:
        return "user";
    case Source::Site:
        return "site " + standing.site;
    case Source::SiteCopy:
        return "site copy " + standing.site;
    case Source::Data:
        return "data " + standing.folder.toUtf8();
    }
    return {};
}

QString StylesheetAccessPolicy::refusal(const QByteArray &codeAddress, const QByteArray &target) const
{
    const Standing code = standingOf(codeAddress);
    switch (code.source) {
    case Source::Unknown:
        return QStringLiteral("не удалось определить, из какой части таблицы стилей запрошен %1")
            .arg(ResourceAddress::forDisplay(target));
    case Source::BuiltIn:
        if (ExtractTemplates::isBuiltIn(target))
            return {};
        return QStringLiteral("встроенный шаблон %1 может читать только другие встроенные шаблоны, не %2")
            .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
    case Source::UserTemplate:
        return {};
    case Source::Site:
        if (ResourceAddress::isLocalFile(target)) {
            return QStringLiteral("таблица стилей %1 загружена из сети и не может читать локальный файл %2")
                .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
        }
        if (ResourceAddress::origin(target) != code.site) {
            return QStringLiteral("таблица стилей %1 может загружать файлы только со своего сайта (%2)")
                .arg(ResourceAddress::forDisplay(codeAddress), QString::fromLatin1(code.site));
        }
        return {};
    case Source::SiteCopy:
        return siteCopyRefusal(code, codeAddress, target);
    case Source::Data:
        return dataRefusal(code, codeAddress, target);
    }
    return {};
}

QString StylesheetAccessPolicy::siteCopyRefusal(const Standing &code, const QByteArray &codeAddress,
                                                const QByteArray &target)
{
    if (isLocalFileInside(target, code.folder))
        return {};
    // Only the host is compared, not the scheme or port, because the standing of a copy records
    // just the name of its host folder.
    if (ResourceAddress::isRemote(target) && QUrl::fromEncoded(target).host().toLower().toUtf8() == code.site) {
        return {};
    }
    return QStringLiteral("таблица стилей %1 — копия файла сайта %2 и может загружать файлы только этого сайта, "
                          "не %3")
        .arg(ResourceAddress::forDisplay(codeAddress), QString::fromUtf8(code.site),
             ResourceAddress::forDisplay(target));
}

QString StylesheetAccessPolicy::dataRefusal(const Standing &code, const QByteArray &codeAddress,
                                            const QByteArray &target)
{
    if (isLocalFileInside(target, code.folder))
        return {};
    // Both ways on from here refuse; the test only picks the message that fits.
    if (ResourceAddress::isRemote(target)) {
        return QStringLiteral("таблица стилей %1 пришла вместе с выпиской и не может загружать файлы из сети (%2)")
            .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
    }
    return QStringLiteral("таблица стилей %1 пришла вместе с выпиской и может читать только файлы своей папки, "
                          "не %2")
        .arg(ResourceAddress::forDisplay(codeAddress), ResourceAddress::forDisplay(target));
}
