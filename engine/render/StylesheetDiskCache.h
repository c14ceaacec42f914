#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class QUrl;

// The per-user cache of fetched stylesheets and dictionaries, laid out as
// <root>/<scheme>/<host>[_port]/<hash of the address>-<last path segment>.
// Names are escaped, so that no address can name a file outside the root, and
// the hash of the exact address keeps different addresses (query strings
// included) in different files.
class StylesheetDiskCache
{
public:
    struct Entry
    {
        QByteArray bytes;
        QDateTime savedAt;
    };

    explicit StylesheetDiskCache(QString root);

    // Empty for addresses the cache does not keep (not http/https, no host).
    QString pathFor(const QUrl &url) const;

    std::optional<Entry> read(const QUrl &url) const;
    // Atomic: a reader sees the old copy or the new one, never a part.
    bool write(const QUrl &url, const QByteArray &bytes) const;

private:
    QString m_root;
};
