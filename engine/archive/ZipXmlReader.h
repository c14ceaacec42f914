#pragma once

#include "engine/archive/ZipEntry.h"
#include "engine/archive/ZipLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class ZipArchive;
class ZipEntryStream;

// Reads the extracts (XML entries) of a ZIP into memory, those of a ZIP inside
// it too, without writing anything: for the text search and for checking
// signatures inside a ZIP.
class ZipXmlReader
{
public:
    struct Item
    {
        // "doc.xml", or "inner.zip/doc.xml" for a ZIP inside the ZIP.
        QString path;
        // The whole entry; empty when streaming, where stream gives it piece by piece.
        QByteArray data;
        ZipEntryStream *stream = nullptr;
        // The archive that holds the entry, to read its neighbours (signatures).
        ZipArchive *archive = nullptr;
        ZipEntry entry;
    };
    // Returns false to stop reading.
    using Visitor = std::function<bool(const Item &item)>;

    explicit ZipXmlReader(const ZipLimits &limits = ZipLimits());

    // Larger XML entries (and inner ZIPs) are skipped with a reason.
    void setMaxEntryBytes(qint64 bytes) { m_maxEntryBytes = bytes; }
    // Hands each XML entry over as a stream instead of in memory, so that a
    // visitor that has seen enough leaves the rest packed. An entry that fails
    // while streamed is listed in skipped() after its visit.
    void setStreaming(bool streaming) { m_streaming = streaming; }

    // Calls visit for every XML entry in archive order until it returns false.
    // False, with errorString, when the archive cannot be read at all; entries that cannot be read are
    // listed in skipped().
    bool read(const QString &zipPath, const Visitor &visit);
    QString errorString() const { return m_error; }
    QStringList skipped() const { return m_skipped; }
    // Whether the last read met any XML entry (read or skipped).
    bool sawXml() const { return m_sawXml; }

private:
    bool readArchive(ZipArchive &archive, const QString &prefix, int level, const Visitor &visit);
    bool streamEntry(ZipArchive &archive, const ZipEntry &entry, const QString &path, qint64 allowed,
                     const Visitor &visit);

    ZipLimits m_limits;
    qint64 m_maxEntryBytes = 256LL * 1024 * 1024;
    qint64 m_read = 0;
    QString m_error;
    QStringList m_skipped;
    bool m_sawXml = false;
    bool m_streaming = false;
};
