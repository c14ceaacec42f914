/*
 * Turns the stylesheet references of XML documents and libxslt into encoded URLs, and answers
 * questions about such addresses by their prefix or their parsed form. A text that begins with "/"
 * is taken as a plain local path throughout, so its percent signs and "#" are not read as URL
 * syntax. The functions keep no state.
 */
#include "engine/render/ResourceAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool hasRemoteScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool looksLikeLocalPath(const QByteArray &address)
{
    return address.startsWith('/');
}

} // namespace

QByteArray ResourceAddress::resolve(const QString &href, const QString &documentPath, QString *error)
{
    const QString trimmed = href.trimmed();
    if (trimmed.isEmpty()) {
        *error = QStringLiteral("в инструкции xml-stylesheet не указан адрес таблицы стилей");
        return {};
    }
    const QUrl documentUrl = QUrl::fromLocalFile(QFileInfo(documentPath).absoluteFilePath());
    const QUrl url = trimmed.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(QDir::cleanPath(trimmed))
                                                          : documentUrl.resolved(QUrl(trimmed, QUrl::TolerantMode));
    if (!url.isValid()) {
        *error = QStringLiteral("неверный адрес таблицы стилей «%1»").arg(trimmed);
        return {};
    }
    if (!hasRemoteScheme(url) && !url.isLocalFile()) {
        *error = QStringLiteral("адрес таблицы стилей «%1» не поддерживается: "
                                "возможны только http, https и локальные файлы")
                     .arg(trimmed);
        return {};
    }
    if (hasRemoteScheme(url) && url.host().isEmpty()) {
        *error = QStringLiteral("в адресе таблицы стилей «%1» нет имени сервера").arg(trimmed);
        return {};
    }
    // The fragment does not choose another file, so "x.xsl#a" and "x.xsl" get one address and
    // share one cached copy.
    return url.adjusted(QUrl::RemoveFragment).toEncoded();
}

QByteArray ResourceAddress::normalized(const QByteArray &address)
{
    if (looksLikeLocalPath(address))
        return QUrl::fromLocalFile(QString::fromUtf8(address)).toEncoded();
    return QUrl::fromEncoded(address, QUrl::TolerantMode).adjusted(QUrl::RemoveFragment).toEncoded();
}

bool ResourceAddress::isRemote(const QByteArray &address)
{
    return address.startsWith("http://") || address.startsWith("https://");
}

bool ResourceAddress::isLocalFile(const QByteArray &address)
{
    return address.startsWith("file:") || looksLikeLocalPath(address);
}

QString ResourceAddress::localPath(const QByteArray &address)
{
    if (looksLikeLocalPath(address))
        return QString::fromUtf8(address);
    return QUrl::fromEncoded(address, QUrl::TolerantMode).toLocalFile();
}

QByteArray ResourceAddress::origin(const QByteArray &address)
{
    // The text is checked first, so local paths and other schemes give an empty origin without
    // being parsed.
    return isRemote(address) ? origin(QUrl::fromEncoded(address, QUrl::TolerantMode)) : QByteArray();
}

QByteArray ResourceAddress::origin(const QUrl &url)
{
    if (!hasRemoteScheme(url) || url.host().isEmpty())
        return {};
    // Writing out the default port makes equal origins equal as text: a host given with no port
    // and the same host with ":443" both end in ":443" under https.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.scheme().toLatin1() + "://" + url.host(QUrl::FullyEncoded).toLower().toLatin1() + ':'
           + QByteArray::number(port);
}

QString ResourceAddress::forDisplay(const QByteArray &address)
{
    if (looksLikeLocalPath(address))
        return QString::fromUtf8(address);
    const QUrl url = QUrl::fromEncoded(address, QUrl::TolerantMode);
    return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(QUrl::PrettyDecoded);
}
