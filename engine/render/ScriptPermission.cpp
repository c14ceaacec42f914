/*
 * Decides from the origin of a stylesheet's parts whether the page made with it may run scripts.
 * An empty answer is permission; anything else is the reason in Russian for the user. refusal asks
 * partRefusal about the parts in turn, which sends local files on to localPartRefusal. Permission
 * is left to https addresses on a listed host and to files in that host's folder inside the
 * stylesheet folder.
 */
#include "engine/render/ScriptPermission.h"

#include "engine/render/ExtractTemplates.h"
#include "engine/render/ResolvedPath.h"
#include "engine/render/ResourceAddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

QString shown(const QByteArray &address)
{
    return ResourceAddress::forDisplay(address);
}

// A host name as the list holds it: lower case, international names in their
// ASCII form, no trailing dot.
QString normalizedHost(const QString &name)
{
    // toAce gives an empty result for a name it cannot encode; hostsFrom drops such a name and
    // isListed refuses it.
    QString host = QString::fromLatin1(QUrl::toAce(name.toLower()));
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

} // namespace

// Joining the entries and splitting them again lets one entry hold several names, as in "a.ru,
// b.ru". The folders are resolved here once, so links changed later are not noticed.
ScriptPermission::ScriptPermission(const QStringList &hosts, const QString &stylesheetDir, const QString &templateDir)
    : m_hosts(hostsFrom(hosts.join(QLatin1Char(' ')))), m_stylesheetDir(ResolvedPath::folder(stylesheetDir)),
      m_templateDir(ResolvedPath::folder(templateDir))
{}

QStringList ScriptPermission::hostsFrom(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList hosts;
    for (const QString &name : value.split(separators, Qt::SkipEmptyParts)) {
        const QString host = normalizedHost(name);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts;
}

QString ScriptPermission::refusal(const QList<QByteArray> &parts) const
{
    if (parts.isEmpty())
        return QStringLiteral("неизвестно, откуда взята таблица стилей");
    // One refused part is enough to refuse the page, and the first reason found is the one shown.
    for (const QByteArray &part : parts) {
        if (const QString reason = partRefusal(part); !reason.isEmpty())
            return reason;
    }
    return {};
}

QString ScriptPermission::partRefusal(const QByteArray &part) const
{
    if (part.isEmpty())
        return QStringLiteral("неизвестно, откуда взята часть таблицы стилей");
    if (ExtractTemplates::isBuiltIn(part))
        return QStringLiteral("страница составлена встроенным шаблоном программы");
    if (ResourceAddress::isLocalFile(part))
        return localPartRefusal(part);
    const QUrl url = QUrl::fromEncoded(part, QUrl::TolerantMode);
    if (!ResourceAddress::isRemote(part))
        return QStringLiteral("таблица стилей %1 взята не с сайта и не из файла").arg(shown(part));
    if (!isListed(url.host(QUrl::FullyEncoded))) {
        return QStringLiteral("таблица стилей %1 получена с сайта %2, которого нет в списке доверенных сайтов")
            .arg(shown(part), url.host());
    }
    // Being on the list is not enough: a listed host reached over http is still refused.
    if (url.scheme() != QLatin1String("https")) {
        return QStringLiteral("таблица стилей %1 получена без шифрования (http), и её могли подменить по дороге")
            .arg(shown(part));
    }
    return {};
}

QString ScriptPermission::localPartRefusal(const QByteArray &part) const
{
    // Links are followed before the comparison, so a link in the stylesheet folder counts by the
    // place it leads to.
    const QString path = ResolvedPath::file(ResourceAddress::localPath(part));
    // Asked first, so a template folder lying inside the stylesheet folder is still refused.
    if (ResolvedPath::isInside(path, m_templateDir))
        return QStringLiteral("таблица стилей %1 взята из папки шаблонов пользователя").arg(shown(part));
    if (!ResolvedPath::isInside(path, m_stylesheetDir))
        return QStringLiteral("таблица стилей %1 пришла вместе с выпиской, а не с сайта Росреестра").arg(shown(part));
    // <stylesheet folder>/<host>/<path>
    const QString host = path.mid(m_stylesheetDir.size() + 1).section(QLatin1Char('/'), 0, 0).toLower();
    // With the folder /s, the file /s/example.org/a.xsl leaves "example.org/a.xsl" and the host
    // example.org. A file directly in /s has no slash left, and without this check its own name
    // would pass for a host.
    if (!path.mid(m_stylesheetDir.size() + 1).contains(QLatin1Char('/')) || !isListed(host)) {
        return QStringLiteral("таблица стилей %1 лежит в папке таблиц стилей, но не в папке доверенного сайта")
            .arg(shown(part));
    }
    return {};
}

bool ScriptPermission::isListed(const QString &name) const
{
    const QString host = normalizedHost(name);
    if (host.isEmpty())
        return false;
    for (const QString &listed : m_hosts) {
        if (host == listed || host.endsWith(QLatin1Char('.') + listed))
            return true;
    }
    return false;
}
