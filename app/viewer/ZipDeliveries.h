#pragma once

#include "engine/archive/ZipLimits.h"
#include "engine/archive/ZipUnpackResult.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class ZipFolderOwner;

// The ZIP deliveries the window has opened: each unpacked once into a folder
// of its own under the temporary folder, again when the ZIP has changed since;
// every such folder removed when the window closes. The folders are marked as
// this program's while the object lives (ZipFolderOwner). Safe to call from
// several threads at once.
class ZipDeliveries
{
public:
    explicit ZipDeliveries(const QString &temporaryFolder, const ZipLimits &limits = ZipLimits());
    ~ZipDeliveries();
    ZipDeliveries(const ZipDeliveries &) = delete;
    ZipDeliveries &operator=(const ZipDeliveries &) = delete;

    QString temporaryFolder() const { return m_temporaryFolder; }

    // The ZIP unpacked (or as unpacked before, when unchanged and still there).
    ZipUnpackResult unpack(const QString &zipPath);
    // Removes every folder this object has unpacked into.
    void removeAll();
    // Removes the unpacked folders that programs which have ended left behind
    // (a crash, a kill); those of running programs stay.
    void removeLeftovers();

    // Files and ZIPs in: the extracts to print or convert, ZIPs replaced by the
    // extracts inside them, in order. A ZIP without extracts adds its message
    // to problems (prefixed by its name).
    QStringList extractsOf(const QStringList &paths, QStringList *problems);

private:
    // This object's claim on its folders, made at the first ZIP.
    const ZipFolderOwner &owner();

    struct Unpacked
    {
        QDateTime modified;
        qint64 size = 0;
        ZipUnpackResult result;
    };

    QString m_temporaryFolder;
    ZipLimits m_limits;
    QMutex m_mutex;
    QHash<QString, Unpacked> m_unpacked; // by the ZIP's absolute path
    QStringList m_folders;
    std::unique_ptr<ZipFolderOwner> m_owner;
};
