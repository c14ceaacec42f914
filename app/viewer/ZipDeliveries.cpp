/*
 * Unpacks ZIPs on demand and remembers each result by absolute path with the ZIP's time and size,
 * so that an unchanged ZIP is not unpacked again. extractsOf() goes through the same unpack(), and
 * removeAll() deletes the recorded folders and forgets the results. One mutex guards these records
 * and the owner made on first use.
 */
#include "app/viewer/ZipDeliveries.h"

#include "engine/archive/ZipExpansion.h"
#include "engine/archive/ZipFolderOwner.h"
#include "engine/archive/ZipUnpacker.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

ZipDeliveries::ZipDeliveries(const QString &temporaryFolder, const ZipLimits &limits)
    : m_temporaryFolder(temporaryFolder), m_limits(limits)
{}

ZipDeliveries::~ZipDeliveries() = default;

ZipUnpackResult ZipDeliveries::unpack(const QString &zipPath)
{
    const QFileInfo info(zipPath);
    const QString key = info.absoluteFilePath();
    {
        QMutexLocker locker(&m_mutex);
        const auto known = m_unpacked.constFind(key);
        // A result without a folder is also reused while the ZIP is unchanged; a folder that has
        // since disappeared means unpacking again.
        if (known != m_unpacked.constEnd() && known->modified == info.lastModified() && known->size == info.size()
            && (known->result.folder.isEmpty() || QFileInfo(known->result.folder).isDir()))
            return known->result;
    }
    // The lock is released by now: owner() takes the same non-recursive mutex and would deadlock
    // under it. Two threads may thus unpack one ZIP at the same time, and both folders are
    // recorded for removal.
    ZipUnpackResult result = ZipUnpacker(owner(), m_limits).unpack(zipPath);
    QMutexLocker locker(&m_mutex);
    if (!result.folder.isEmpty())
        m_folders.append(result.folder);
    m_unpacked.insert(key, Unpacked{info.lastModified(), info.size(), result});
    return result;
}

void ZipDeliveries::removeAll()
{
    QMutexLocker locker(&m_mutex);
    const QString prefix = QDir(m_temporaryFolder).absoluteFilePath(ZipUnpacker::folderPrefix());
    for (const QString &folder : std::as_const(m_folders)) {
        // Only what unpacking made: a folder of ours right under the temporary folder.
        if (QDir(folder).absolutePath().startsWith(prefix) && !QFileInfo(folder).isSymLink())
            QDir(folder).removeRecursively();
    }
    m_folders.clear();
    m_unpacked.clear();
}

void ZipDeliveries::removeLeftovers()
{
    ZipFolderOwner::removeAbandoned(m_temporaryFolder);
}

const ZipFolderOwner &ZipDeliveries::owner()
{
    QMutexLocker locker(&m_mutex);
    if (!m_owner)
        m_owner = std::make_unique<ZipFolderOwner>(m_temporaryFolder);
    // The reference stays valid after the lock ends, because the owner, once made, is not
    // replaced.
    return *m_owner;
}

QStringList ZipDeliveries::extractsOf(const QStringList &paths, QStringList *problems)
{
    return expandZips(
        paths, [this](const QString &zip) { return unpack(zip); },
        [problems](const QString &zip, const ZipUnpackResult &result) {
            if (problems)
                problems->append(QStringLiteral("%1: %2").arg(QFileInfo(zip).fileName(), result.message()));
        });
}
