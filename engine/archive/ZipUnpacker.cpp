/*
 * Unpacks a ZIP in layers: unpack opens it and makes the folder, unpackArchive walks the entries
 * and calls itself for a ZIP inside, writeEntry puts one entry on disk. All of them fill the same
 * ZipUnpackResult: a set error ends the whole run, a line in skipped costs one entry. m_written
 * runs on through the levels, so the outer ZIP and the inner ones share one byte budget.
 * checkSizes judges the declared sizes before an archive is written, and writeEntry hands the rest
 * of the budget to the read.
 */
#include "engine/archive/ZipUnpacker.h"

#include "engine/archive/ZipArchive.h"
#include "engine/archive/ZipEntryPath.h"
#include "engine/archive/ZipFolderOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString gigabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024 * 1024), 'f', 1);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024), 'f', 1);
}

// One decimal, switching at 1024 MB: 1536 MB reads "1.5 ГБ", 512 MB reads "512.0 МБ".
QString sizeText(qint64 bytes)
{
    return bytes >= 1024LL * 1024 * 1024 ? gigabytes(bytes) + QStringLiteral(" ГБ")
                                         : megabytes(bytes) + QStringLiteral(" МБ");
}

// path, or "name (2).ext", "name (3).ext"… when a file of that name exists.
QString freePath(const QString &path)
{
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // asked for too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    const QFileInfo info(path);
    // Only the last suffix is split off: "a.tar.gz" becomes "a.tar (2).gz".
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = info.path() + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

} // namespace

ZipUnpacker::ZipUnpacker(const QString &temporaryFolder, const ZipLimits &limits)
    : m_temporaryFolder(temporaryFolder), m_folderNameStart(folderPrefix()), m_limits(limits)
{}

ZipUnpacker::ZipUnpacker(const ZipFolderOwner &owner, const ZipLimits &limits)
    : m_temporaryFolder(owner.temporaryFolder()), m_folderNameStart(owner.folderNameStart()), m_limits(limits)
{}

QString ZipUnpacker::folderPrefix()
{
    return QStringLiteral("norvalis-zip-");
}

ZipUnpackResult ZipUnpacker::unpack(const QString &zipPath)
{
    ZipUnpackResult result;
    result.archivePath = zipPath;
    // Each call starts with the full budget, so one unpacker can serve several archives in turn.
    m_written = 0;

    ZipArchive archive;
    if (!archive.open(zipPath)) {
        result.error = archive.errorString();
        return result;
    }
    if (!QDir().mkpath(m_temporaryFolder)) {
        result.error = QStringLiteral("Не удалось создать временную папку «%1».").arg(m_temporaryFolder);
        return result;
    }
    // QTemporaryDir replaces XXXXXX to make a name not yet taken, and deletes the folder when it
    // goes out of scope; the returns below rely on that.
    QTemporaryDir folder(m_temporaryFolder + QLatin1Char('/') + m_folderNameStart + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        result.error = QStringLiteral("Не удалось создать папку для распаковки в «%1».").arg(m_temporaryFolder);
        return result;
    }
    if (!unpackArchive(archive, folder.path(), 1, result)) {
        // Nothing half-unpacked stays behind; the folder goes with QTemporaryDir.
        result.extracts.clear();
        result.signatures.clear();
        result.files.clear();
        return result;
    }
    // From here the folder outlives this call, and removing it is left to others, such as
    // removeUnpacked.
    folder.setAutoRemove(false);
    result.folder = folder.path();
    return result;
}

bool ZipUnpacker::checkSizes(ZipArchive &archive, ZipUnpackResult &result) const
{
    const QString name = archive.displayName();
    if (archive.entries().size() > m_limits.maxEntries) {
        result.error = QStringLiteral("В архиве «%1» слишком много файлов (%2, допустимо не более %3).")
                           .arg(name)
                           .arg(archive.entries().size())
                           .arg(m_limits.maxEntries);
        return false;
    }
    // Starts from what outer levels have written: with 1.5 GB on disk, an inner ZIP may declare
    // 0.5 GB more under the default limit.
    qint64 total = m_written;
    for (const ZipEntry &entry : archive.entries()) {
        // unpackArchive never writes the content of these, so their sizes do not count.
        if (entry.directory || entry.symlink || entry.encrypted)
            continue;
        // Whole-number division: 10 MB packed into 40 KB gives 256 and is refused, while 200.9
        // counts as 200 and passes. qMax keeps a compressed size of 0 from dividing by zero.
        if (entry.size > m_limits.ratioFloorBytes
            && entry.size / qMax<qint64>(entry.compressedSize, 1) > m_limits.maxRatio) {
            result.error = QStringLiteral("Архив «%1» не распакован: файл «%2» сжат в %3 раз, так сжимают "
                                          "только «ZIP-бомбы» (допустимо не более %4).")
                               .arg(name, entry.name)
                               .arg(entry.size / qMax<qint64>(entry.compressedSize, 1))
                               .arg(m_limits.maxRatio);
            return false;
        }
        total += entry.size;
        if (total > m_limits.maxTotalBytes || total < 0) {
            result.error = QStringLiteral("Архив «%1» не распакован: его содержимое занимает больше %2.")
                               .arg(name, sizeText(m_limits.maxTotalBytes));
            return false;
        }
    }
    return true;
}

// Returns false only with result.error set; trouble with a single entry goes to skipped and the
// loop goes on.
bool ZipUnpacker::unpackArchive(ZipArchive &archive, const QString &folder, int level, ZipUnpackResult &result)
{
    if (!checkSizes(archive, result))
        return false;
    const QVector<ZipEntry> &entries = archive.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const ZipEntry &entry = entries.at(i);
        QString reason;
        const QString relative = ZipEntryPath::safeRelativePath(entry.name, &reason);
        if (relative.isEmpty()) {
            // A refused folder entry is dropped silently: it has no content, and writeEntry makes
            // the parent folders that files need.
            if (!entry.directory)
                result.skipped.append(reason);
            continue;
        }
        const QString path = folder + QLatin1Char('/') + relative;
        // A second check, on the joined path, before anything is created there.
        if (!ZipEntryPath::isInside(folder, path)) {
            result.skipped.append(QStringLiteral("имя «%1» ведёт за пределы папки распаковки").arg(entry.name));
            continue;
        }
        if (entry.directory) {
            QDir().mkpath(path);
            continue;
        }
        // Links are never created, so no later entry of the archive can be written through one.
        if (entry.symlink) {
            result.skipped.append(QStringLiteral("«%1» — символическая ссылка").arg(entry.name));
            continue;
        }
        if (entry.encrypted) {
            result.skipped.append(QStringLiteral("«%1» зашифрован").arg(entry.name));
            continue;
        }
        if (!writeEntry(archive, i, path, result)) {
            // False from writeEntry means two things: with an error set the whole run ends,
            // without one only this entry was skipped.
            if (!result.ok())
                return false;
            continue;
        }
        // The name really used, which may be "doc (2).xml"; writeEntry has just appended it.
        const QString written = result.files.constLast();
        if (entry.isXml()) {
            result.extracts.append(written);
        } else if (entry.isSignature()) {
            result.signatures.append(written);
        } else if (entry.isZip()) {
            // The outer ZIP is level 1 and its inner ZIPs are level 2, so a ZIP found at level 2
            // stays in files as it is.
            if (level >= maxLevels) {
                result.skipped.append(
                    QStringLiteral("архив «%1» вложен глубже %2 уровней и не раскрыт").arg(entry.name).arg(maxLevels));
                continue;
            }
            ZipArchive inner;
            if (!inner.open(written)) {
                result.skipped.append(inner.errorString());
                continue;
            }
            const QFileInfo info(written);
            // "a/docs.zip" unpacks into "a/docs", or "a/docs (2)" when that name is taken, so that
            // its files do not mix with others.
            const QString innerFolder = freePath(info.path() + QLatin1Char('/') + info.completeBaseName());
            if (!QDir().mkpath(innerFolder)) {
                result.skipped.append(QStringLiteral("не удалось создать папку для «%1»").arg(entry.name));
                continue;
            }
            // A size limit broken inside an inner ZIP fails the outer archive as well.
            if (!unpackArchive(inner, innerFolder, level + 1, result))
                return false;
        }
    }
    return true;
}

// Returns true only when the entry is complete on disk and its path is the last in result.files;
// otherwise the partial file is removed.
bool ZipUnpacker::writeEntry(ZipArchive &archive, int entryIndex, const QString &path, ZipUnpackResult &result)
{
    const ZipEntry &entry = archive.entries().at(entryIndex);
    if (!QDir().mkpath(QFileInfo(path).path())) {
        result.skipped.append(QStringLiteral("не удалось создать папку для «%1»").arg(entry.name));
        return false;
    }
    // Two entries of one name are both kept: the second "doc.xml" is written as "doc (2).xml".
    QFile file(freePath(path));
    // NewOnly: never write through a file or link that is already there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.skipped.append(QStringLiteral("не удалось записать «%1»: %2").arg(entry.name, file.errorString()));
        return false;
    }
    bool writeFailed = false;
    const ZipArchive::ReadOutcome outcome =
        archive.read(entry, m_limits.maxTotalBytes - m_written, [&](const char *data, qint64 size) {
            // Returning false stops the read; the flag tells a failed write, such as on a full
            // disk, from a fault in the archive.
            if (file.write(data, size) != size) {
                writeFailed = true;
                return false;
            }
            // Bytes of an entry that fails later stay counted, so the budget also bounds the work
            // spent on broken entries.
            m_written += size;
            return true;
        });
    file.close();
    if (outcome == ZipArchive::ReadOutcome::Done && !writeFailed) {
        result.files.append(file.fileName());
        return true;
    }
    file.remove();
    if (writeFailed) {
        result.error = QStringLiteral("Не удалось записать «%1» из архива «%2»: %3.")
                           .arg(entry.name, archive.displayName(), file.errorString());
    } else if (outcome == ZipArchive::ReadOutcome::TooLarge) {
        result.error =
            QStringLiteral("Архив «%1» не распакован: %2.").arg(archive.displayName(), archive.errorString());
    } else {
        result.skipped.append(archive.errorString());
    }
    return false;
}

bool ZipUnpacker::removeUnpacked(const QString &temporaryFolder)
{
    bool removed = true;
    const QDir dir(temporaryFolder);
    // Folders only and no links, so a link that bears the prefix is left alone. A folder that does
    // not exist lists nothing, which counts as success.
    const QStringList names = dir.entryList({folderPrefix() + QLatin1Char('*')},
                                            QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QDir unpacked(dir.filePath(name));
        // One folder that resists does not keep the others from being removed.
        if (!unpacked.removeRecursively())
            removed = false;
    }
    return removed;
}
