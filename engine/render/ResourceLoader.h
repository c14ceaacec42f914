#pragma once

#include "engine/render/HttpFetcher.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StylesheetDiskCache.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>

#include <memory>
#include <mutex>
#include <optional>

class QUrl;

// What one render read, so a compiled stylesheet knows when to be rebuilt.
struct LoadTrace
{
    struct LocalFile
    {
        QString path;
        QDateTime modified;
        qint64 size = 0;
    };
    QList<LocalFile> localFiles;
    // The earliest moment a remote copy used should be checked again; invalid: none used.
    QDateTime recheckAt;
    // Servers that could not be reached: not asked again during this render.
    QSet<QString> unreachableHosts;

    void noteRemoteCopy(const QDateTime &checkAgainAt);
};

struct LoadedResource
{
    QByteArray bytes;
    QString error; // in Russian; empty when loaded
    bool ok() const { return error.isEmpty(); }
};

// Reads stylesheets and dictionaries. Local files and the built-in templates
// (see ExtractTemplates) are read as they are. For
// http/https, in order: a fresh copy in memory, the local stylesheet folder, a
// fresh copy in the disk cache, the network (the result goes to both caches),
// and last an outdated cached copy. Safe to use from several threads.
class ResourceLoader
{
public:
    explicit ResourceLoader(const RenderSettings &settings);
    ~ResourceLoader();

    const RenderSettings &settings() const { return m_settings; }

    // address: canonical, see ResourceAddress.
    LoadedResource load(const QByteArray &address, LoadTrace &trace);

private:
    struct MemoryCopy
    {
        QByteArray bytes;
        QDateTime checkAgainAt;
    };

    LoadedResource loadLocal(const QString &path, LoadTrace &trace) const;
    LoadedResource loadRemote(const QByteArray &address, LoadTrace &trace);
    // Keeps a remote copy in memory until checkAgainAt and hands it out.
    LoadedResource use(const QByteArray &address, const QByteArray &bytes, const QDateTime &checkAgainAt,
                       LoadTrace &trace);
    std::optional<MemoryCopy> memoryCopy(const QByteArray &address) const;
    void remember(const QByteArray &address, const QByteArray &bytes, const QDateTime &checkAgainAt);
    QString stylesheetFolderCopy(const QUrl &url) const;
    HttpFetcher::Result fetchUnlessUnreachable(const QByteArray &address, const QUrl &url, LoadTrace &trace);
    HttpFetcher::Result fetch(const QByteArray &address);

    RenderSettings m_settings;
    StylesheetDiskCache m_diskCache;

    mutable QMutex m_memoryMutex;
    QHash<QByteArray, MemoryCopy> m_memory;
    qsizetype m_memoryBytes = 0;

    std::once_flag m_fetcherReady;
    std::unique_ptr<HttpFetcher> m_fetcher;
    QString m_fetcherError;
};
