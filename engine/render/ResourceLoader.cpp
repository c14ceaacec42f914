/*
 * Finds the bytes behind an address and notes in the caller's LoadTrace what they depend on. A
 * remote copy that is found, wherever it was, leaves through use(), which keeps it in memory and
 * records when to check it again. The memory cache is shared between threads under a mutex, and
 * the fetcher is built once, at the first need of the network. The trace has no lock, so one trace
 * must not be filled by two threads at once.
 */
#include "engine/render/ResourceLoader.h"

#include "engine/render/CaBundle.h"
#include "engine/render/ExtractTemplates.h"
#include "core/RegularFileReader.h"
#include "engine/render/ResourceAddress.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

namespace {

const qint64 maxLocalFileBytes = 256LL * 1024 * 1024;
const qsizetype maxMemoryBytes = 256LL * 1024 * 1024;
// After a failed refresh an outdated copy is used; the network is tried again
// no sooner than this.
const int retryAfterFailureSeconds = 5 * 60;

} // namespace

void LoadTrace::noteRemoteCopy(const QDateTime &checkAgainAt)
{
    // An invalid recheckAt means no remote copy was noted yet, so the first moment is taken as it
    // is. After that only an earlier one replaces it: 10:05 and then 10:03 leaves 10:03.
    if (!recheckAt.isValid() || checkAgainAt < recheckAt)
        recheckAt = checkAgainAt;
}

ResourceLoader::ResourceLoader(const RenderSettings &settings) : m_settings(settings), m_diskCache(settings.cacheDir) {}

ResourceLoader::~ResourceLoader() = default;

LoadedResource ResourceLoader::load(const QByteArray &address, LoadTrace &trace)
{
    if (ResourceAddress::isRemote(address))
        return loadRemote(address, trace);
    if (ResourceAddress::isLocalFile(address))
        return loadLocal(ResourceAddress::localPath(address), trace);
    if (ExtractTemplates::isBuiltIn(address)) {
        // Part of the program: never changes while it runs, so nothing to trace.
        if (std::optional<QByteArray> bytes = ExtractTemplates::builtInBytes(address))
            return {*bytes, {}};
        return {{}, QStringLiteral("в программе нет такого шаблона")};
    }
    return {{}, QStringLiteral("адрес не поддерживается")};
}

LoadedResource ResourceLoader::loadLocal(const QString &path, LoadTrace &trace) const
{
    RegularFileReader file(path);
    std::optional<QByteArray> bytes;
    if (file.open())
        bytes = file.readAll(maxLocalFileBytes);
    // A failed read adds nothing to the trace; the reader's own words become the error.
    if (!bytes)
        return {{}, file.problemText()};
    // What was read, as the open file said: the name may point elsewhere by now.
    trace.localFiles.append({QFileInfo(path).absoluteFilePath(), file.lastModified(), file.size()});
    return {*bytes, {}};
}

LoadedResource ResourceLoader::loadRemote(const QByteArray &address, LoadTrace &trace)
{
    // One reading of the clock serves all the freshness checks and deadlines of this load.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const std::optional<MemoryCopy> copy = memoryCopy(address); copy && now < copy->checkAgainAt)
        return use(address, copy->bytes, copy->checkAgainAt, trace);
    const QUrl url = QUrl::fromEncoded(address);
    const QDateTime freshUntil = now.addSecs(m_settings.cacheFreshSeconds);

    // A copy from the folder also enters localFiles through loadLocal, and it is not written to
    // the disk cache. One that cannot be read is passed over, and the search goes on.
    if (const QString folderCopy = stylesheetFolderCopy(url); !folderCopy.isEmpty()) {
        const LoadedResource resource = loadLocal(folderCopy, trace);
        if (resource.ok())
            return use(address, resource.bytes, freshUntil, trace);
    }
    const std::optional<StylesheetDiskCache::Entry> cached = m_diskCache.read(url);
    if (cached) {
        // Freshness counts from the moment of saving, not of reading: with 3600 seconds, a copy
        // saved at 10:00 and read at 10:50 is fresh until 11:00.
        const QDateTime cachedFreshUntil = cached->savedAt.addSecs(m_settings.cacheFreshSeconds);
        if (now < cachedFreshUntil)
            return use(address, cached->bytes, cachedFreshUntil, trace);
    }
    const HttpFetcher::Result fetched = fetchUnlessUnreachable(address, url, trace);
    if (fetched.ok()) {
        m_diskCache.write(url, fetched.bytes);
        return use(address, fetched.bytes, freshUntil, trace);
    }
    // The shorter of the two periods sets the retry: a fresh period of 86400 seconds gives 300,
    // one of 60 seconds gives 60.
    if (cached) {
        // Outdated, but better than nothing; the network gets another chance later.
        const QDateTime retryAt = now.addSecs(qMin(m_settings.cacheFreshSeconds, retryAfterFailureSeconds));
        return use(address, cached->bytes, retryAt, trace);
    }
    return {{}, fetched.error};
}

LoadedResource ResourceLoader::use(const QByteArray &address, const QByteArray &bytes, const QDateTime &checkAgainAt,
                                   LoadTrace &trace)
{
    // A hit in memory passes through here too, with its old checkAgainAt, so frequent use does not
    // prolong its life.
    remember(address, bytes, checkAgainAt);
    trace.noteRemoteCopy(checkAgainAt);
    return {bytes, {}};
}

std::optional<ResourceLoader::MemoryCopy> ResourceLoader::memoryCopy(const QByteArray &address) const
{
    QMutexLocker lock(&m_memoryMutex);
    const auto found = m_memory.constFind(address);
    if (found == m_memory.constEnd())
        return std::nullopt;
    // Returned by value, because another thread may clear the hash once the lock is released.
    return *found;
}

void ResourceLoader::remember(const QByteArray &address, const QByteArray &bytes, const QDateTime &checkAgainAt)
{
    QMutexLocker lock(&m_memoryMutex);
    // The copy about to be replaced is taken off the total first; otherwise a refreshed address
    // would be counted twice.
    if (const auto old = m_memory.constFind(address); old != m_memory.constEnd())
        m_memoryBytes -= old->bytes.size();
    // Reaching the limit empties the whole cache instead of choosing entries: with 200 MiB held, a
    // new copy of 100 MiB leaves just itself and a total of 100 MiB.
    if (m_memoryBytes + bytes.size() > maxMemoryBytes) {
        m_memory.clear();
        m_memoryBytes = 0;
    }
    m_memory.insert(address, {bytes, checkAgainAt});
    m_memoryBytes += bytes.size();
}

// <stylesheetDir>/<host>/<path>, if such a file exists. Addresses with ".."
// segments are not looked up: they could point outside the folder.
QString ResourceLoader::stylesheetFolderCopy(const QUrl &url) const
{
    if (m_settings.stylesheetDir.isEmpty())
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The path was decoded before this check, so an encoded ".." or zero character is caught as
    // well.
    if (segments.isEmpty() || segments.contains(QStringLiteral("..")) || path.contains(QChar(0)))
        return {};
    // Empty segments are gone by now and the host is in lower case: "/a//b.xsl" on Example.org is
    // looked up as <stylesheetDir>/example.org/a/b.xsl.
    const QString candidate = m_settings.stylesheetDir + QLatin1Char('/') + url.host().toLower() + QLatin1Char('/')
                              + segments.join(QLatin1Char('/'));
    return QFileInfo(candidate).isFile() ? candidate : QString();
}

HttpFetcher::Result ResourceLoader::fetchUnlessUnreachable(const QByteArray &address, const QUrl &url, LoadTrace &trace)
{
    // Several includes from one dead server then cost one failed connection per render, not one
    // for each include.
    if (trace.unreachableHosts.contains(url.host())) {
        HttpFetcher::Result skipped;
        skipped.error = QStringLiteral("сервер %1 недоступен").arg(url.host());
        return skipped;
    }
    HttpFetcher::Result fetched = fetch(address);
    if (fetched.serverUnreachable)
        trace.unreachableHosts.insert(url.host());
    return fetched;
}

HttpFetcher::Result ResourceLoader::fetch(const QByteArray &address)
{
    // Other threads wait here until the first one has finished, and afterwards m_fetcher and
    // m_fetcherError are only read, so they need no lock.
    std::call_once(m_fetcherReady, [this] {
        QByteArray caBundle;
        if (!m_settings.caFile.isEmpty())
            caBundle = CaBundle::combined(CaBundle::systemBundlePaths(), m_settings.caFile, &m_fetcherError);
        if (m_fetcherError.isEmpty())
            m_fetcher =
                std::make_unique<HttpFetcher>(m_settings.connectTimeoutMs, m_settings.transferTimeoutMs, caBundle);
    });
    // When the certificate bundle could not be put together there is no fetcher. The setup is not
    // repeated, so later fetches of this loader report the same error.
    if (!m_fetcher) {
        HttpFetcher::Result failed;
        failed.error = m_fetcherError;
        return failed;
    }
    return m_fetcher->fetch(address);
}
