#include "platform/render/StylesheetDiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// Largest file the cache hands back; anything bigger is not a stylesheet.
const qint64 maxEntryBytes = 256LL * 1024 * 1024;
// Most file systems refuse longer names.
const int maxSegmentBytes = 200;

bool isKeptAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '-' || c == '_' || c == '.' || c == '~' || c == '=' || c == ',';
}

// Percent-encodes everything but a few safe characters ('%' included, so the
// mapping stays one-to-one) and the dot-only names "." and "..". The result
// never holds '%' followed by anything but two hex digits, which leaves the
// markers below free.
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
    if (out.isEmpty())
        return QStringLiteral("%00");
    if (out == "." || out == "..")
        out.replace('.', "%2E");
    if (out.size() > maxSegmentBytes)
        out = out.left(maxSegmentBytes - 42) + "%H" + QCryptographicHash::hash(out, QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(out);
}

QString hostFolder(const QUrl &url)
{
    QString folder = escapedSegment(url.host(QUrl::FullyEncoded).toLower().toUtf8());
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() > 0 && url.port() != defaultPort)
        folder += QLatin1Char('_') + QString::number(url.port());
    return folder;
}

// Names for what a path segment cannot say: a folder address ("…/") and the
// start of a query string.
const char folderIndexMarker[] = "%index";
const char queryMarker[] = "%Q";

} // namespace

StylesheetDiskCache::StylesheetDiskCache(QString root)
    : m_root(std::move(root))
{
}

QString StylesheetDiskCache::pathFor(const QUrl &url) const
{
    const QString scheme = url.scheme();
    if (m_root.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        return {};
    }
    QStringList parts{m_root, scheme, hostFolder(url)};
    QList<QByteArray> segments = url.path(QUrl::FullyDecoded).toUtf8().split('/');
    segments.removeAll(QByteArray());
    for (const QByteArray &segment : segments)
        parts << escapedSegment(segment);
    if (segments.isEmpty() || url.path().endsWith(QLatin1Char('/')))
        parts << QString::fromLatin1(folderIndexMarker);
    if (url.hasQuery())
        parts.last() += QLatin1String(queryMarker) + escapedSegment(url.query(QUrl::FullyEncoded).toUtf8());
    return parts.join(QLatin1Char('/'));
}

std::optional<StylesheetDiskCache::Entry> StylesheetDiskCache::read(const QUrl &url) const
{
    const QString path = pathFor(url);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxEntryBytes)
        return std::nullopt;
    Entry entry;
    entry.bytes = file.readAll();
    entry.savedAt = QFileInfo(file).lastModified();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return entry;
}

bool StylesheetDiskCache::write(const QUrl &url, const QByteArray &bytes) const
{
    const QString path = pathFor(url);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
