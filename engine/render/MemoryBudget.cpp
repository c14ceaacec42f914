/*
 * Derives a default memory budget, half of the physical memory, from the text of a meminfo file; 0
 * means that the size could not be read.
 */
#include "engine/render/MemoryBudget.h"

#include <QFile>

qint64 MemoryBudget::defaultBytes(const QString &meminfoPath)
{
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return physicalBytes(file.read(64 * 1024)) / 2;
}

qint64 MemoryBudget::physicalBytes(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> fields = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        // "MemTotal: 8000 kB" gives 8192000 bytes; another unit, a missing field or a non-positive
        // number gives 0.
        return ok && kilobytes > 0 && fields.value(1) == "kB" ? kilobytes * 1024 : 0;
    }
    return 0;
}
