/*
 * Walks a ZIP in archive order and hands its XML entries to a visitor, opening inner ZIPs from
 * memory with their name as path prefix. read clears the state of the last run, readArchive
 * recurses, and streamEntry takes over from readAll when streaming is on. False climbs through all
 * levels at once, and read then looks only at m_error, so a visitor that stops early still counts
 * as success.
 */
#include "engine/archive/ZipXmlReader.h"

#include "engine/archive/ZipArchive.h"
#include "engine/archive/ZipEntryStream.h"
#include "engine/archive/ZipUnpacker.h"

ZipXmlReader::ZipXmlReader(const ZipLimits &limits) : m_limits(limits) {}

bool ZipXmlReader::read(const QString &zipPath, const Visitor &visit)
{
    m_error.clear();
    m_skipped.clear();
    m_sawXml = false;
    m_read = 0;
    ZipArchive archive;
    if (!archive.open(zipPath)) {
        m_error = archive.errorString();
        return false;
    }
    readArchive(archive, QString(), 1, visit);
    return m_error.isEmpty();
}

// Returns false when visiting stopped or the archive failed as a whole.
bool ZipXmlReader::readArchive(ZipArchive &archive, const QString &prefix, int level, const Visitor &visit)
{
    if (archive.entries().size() > m_limits.maxEntries) {
        m_error = QStringLiteral("В архиве «%1» слишком много файлов (%2, допустимо не более %3).")
                      .arg(archive.displayName())
                      .arg(archive.entries().size())
                      .arg(m_limits.maxEntries);
        // Too many entries in an inner ZIP fail the whole read too; items visited before that have
        // already been handed over.
        return false;
    }
    for (const ZipEntry &entry : archive.entries()) {
        const bool xml = entry.isXml();
        const bool zip = entry.isZip();
        if ((!xml && !zip) || entry.symlink)
            continue;
        // Set before the checks below, so an encrypted or oversized XML entry still counts as
        // seen.
        m_sawXml = m_sawXml || xml;
        if (zip && level >= ZipUnpacker::maxLevels) {
            m_skipped.append(QStringLiteral("архив «%1» вложен глубже %2 уровней и не раскрыт")
                                 .arg(prefix + entry.name)
                                 .arg(ZipUnpacker::maxLevels));
            continue;
        }
        if (entry.encrypted) {
            m_skipped.append(QStringLiteral("«%1» зашифрован").arg(prefix + entry.name));
            continue;
        }
        // Unlike in ZipUnpacker, a suspicious ratio costs only this entry, not the archive.
        if (entry.size > m_limits.ratioFloorBytes
            && entry.size / qMax<qint64>(entry.compressedSize, 1) > m_limits.maxRatio) {
            m_skipped.append(QStringLiteral("«%1» сжат в %2 раз, так сжимают только «ZIP-бомбы»")
                                 .arg(prefix + entry.name)
                                 .arg(entry.size / qMax<qint64>(entry.compressedSize, 1)));
            continue;
        }
        // The smaller of the two bounds: with 1900 MB read of 2048 MB, 148 MB are allowed although
        // the entry limit is 256 MB.
        const qint64 allowed = qMin(m_maxEntryBytes, m_limits.maxTotalBytes - m_read);
        if (xml && m_streaming) {
            if (!streamEntry(archive, entry, prefix + entry.name, allowed, visit))
                return false;
            continue;
        }
        QByteArray data;
        const ZipArchive::ReadOutcome outcome = archive.readAll(entry, allowed, &data);
        if (outcome != ZipArchive::ReadOutcome::Done) {
            m_skipped.append(archive.errorString());
            continue;
        }
        // An inner ZIP counts by its own size here and again by the entries read out of it.
        m_read += data.size();
        if (zip) {
            ZipArchive inner;
            if (!inner.openData(data, prefix + entry.name)) {
                m_skipped.append(inner.errorString());
                continue;
            }
            if (!readArchive(inner, prefix + entry.name + QLatin1Char('/'), level + 1, visit))
                return false;
            continue;
        }
        Item item;
        item.path = prefix + entry.name;
        item.data = data;
        // Points to an archive that may be a local of the calling level, so a visitor must not
        // keep it after returning.
        item.archive = &archive;
        item.entry = entry;
        if (!visit(item))
            return false;
    }
    return true;
}

// Returns false when the visitor stopped.
bool ZipXmlReader::streamEntry(ZipArchive &archive, const ZipEntry &entry, const QString &path, qint64 allowed,
                               const Visitor &visit)
{
    ZipEntryStream stream(archive, entry, allowed);
    if (!stream.isOpen()) {
        m_skipped.append(stream.errorString());
        // An entry that does not open is no reason to stop, so the walk goes on.
        return true;
    }
    Item item;
    item.path = path;
    item.stream = &stream;
    item.archive = &archive;
    item.entry = entry;
    const bool goOn = visit(item);
    // Asked after the visit, since the visitor decides how much of the entry is read.
    m_read += stream.bytesRead();
    if (!stream.errorString().isEmpty())
        m_skipped.append(stream.errorString());
    return goOn;
}
