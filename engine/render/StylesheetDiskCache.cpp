#include "engine/render/StylesheetDiskCache.h"

#include "core/RegularFileReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// Largest file the cache hands back; anything bigger is not a stylesheet.
const qint64 maxEntryBytes = 256LL * 1024 * 1024;
// Most file systems refuse names longer than 255 bytes.
const int maxNameBytes = 200;
const int maxReadableBytes = 100;

bool isKeptAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || c == '.' || c == '~' || c == '=' || c == ',';
}

// Percent-encodes every byte but a few safe characters, '%' included, and the
// dot-only names "." and "..": a name that is readable and never leaves its folder.
QString escapedSegment(const QByteArray &raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (isKeptAsIs(c)) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        }
    }
    if (out == "." || out == "..")
        out.replace('.', "%2E");
    return QString::fromLatin1(out);
}

QString hostFolder(const QUrl &url)
{
    QString folder = escapedSegment(url.host(QUrl::FullyEncoded).toLower().toUtf8());
    if (folder.isEmpty())
        folder = QStringLiteral("%00");
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() > 0 && url.port() != defaultPort)
        folder += QLatin1Char('_') + QString::number(url.port());
    return folder.left(maxNameBytes);
}

// The last segment of the path, for people looking at the folder.
QString readableName(const QUrl &url)
{
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray last = QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1));
    QString name = escapedSegment(last);
    if (name.size() > maxReadableBytes)
        name = name.left(maxReadableBytes);
    return name;
}

} // namespace

StylesheetDiskCache::StylesheetDiskCache(QString root) : m_root(std::move(root)) {}

QString StylesheetDiskCache::pathFor(const QUrl &url) const
{
    const QString scheme = url.scheme();
    if (m_root.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        return {};
    }
    // The hash of the address exactly as it is fetched keeps apart addresses
    // that decode alike ("a%2Fb" and "a/b", broken UTF-8 sequences).
    const QByteArray address = url.adjusted(QUrl::RemoveFragment).toEncoded();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(address, QCryptographicHash::Sha256).toHex());
    const QString name = readableName(url);
    return QStringList{m_root, scheme, hostFolder(url), name.isEmpty() ? hash : hash + QLatin1Char('-') + name}.join(
        QLatin1Char('/'));
}

std::optional<StylesheetDiskCache::Entry> StylesheetDiskCache::read(const QUrl &url) const
{
    const QString path = pathFor(url);
    if (path.isEmpty())
        return std::nullopt;
    RegularFileReader file(path);
    if (!file.open())
        return std::nullopt;
    std::optional<QByteArray> bytes = file.readAll(maxEntryBytes);
    if (!bytes)
        return std::nullopt;
    return Entry{std::move(*bytes), file.lastModified()};
}

bool StylesheetDiskCache::write(const QUrl &url, const QByteArray &bytes) const
{
    const QString path = pathFor(url);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
