/*
 * Unpacks one entry through libzip under a limit, the smaller of maxBytes and the declared size.
 * The constructor only records why an entry cannot be opened; read() then reports it as -1, as it
 * does for later failures.
 */
#include "engine/archive/ZipEntryStream.h"

#include "engine/archive/ZipArchive.h"

#include <zip.h>

ZipEntryStream::ZipEntryStream(ZipArchive &archive, const ZipEntry &entry, qint64 maxBytes)
    : m_name(entry.name), m_limit(qMin(maxBytes, entry.size))
{
    if (!archive.m_zip) {
        m_error = QStringLiteral("архив «%1» не открыт").arg(archive.displayName());
        return;
    }
    if (entry.encrypted) {
        m_error = QStringLiteral("файл «%1» в архиве зашифрован").arg(entry.name);
        return;
    }
    if (entry.size > maxBytes) {
        fail(QStringLiteral("файл «%1» в архиве слишком велик").arg(entry.name), true);
        return;
    }
    m_file = zip_fopen_index(archive.m_zip, zip_uint64_t(entry.index), 0);
    if (!m_file)
        m_error = QStringLiteral("не удалось прочитать «%1» из архива: %2")
                      .arg(entry.name, ZipArchive::errorText(zip_error_code_zip(zip_get_error(archive.m_zip))));
}

ZipEntryStream::~ZipEntryStream()
{
    if (m_file)
        zip_fclose(m_file);
}

qint64 ZipEntryStream::read(char *at, qint64 room)
{
    // fail() closes the file but keeps its message, so every read after a failure returns -1
    // again.
    if (!m_file)
        return m_error.isEmpty() ? 0 : -1;
    // One byte past the declared size tells a lying header from an honest one.
    const qint64 want = qMin(room, m_limit - m_total + 1);
    // With a limit of 100 and 100 bytes read, want is 1: getting 0 is the proper end, getting 1
    // makes 101 and fails below. Only a room of zero or less stops here.
    if (want <= 0)
        return 0;
    const zip_int64_t got = zip_fread(m_file, at, zip_uint64_t(want));
    if (got < 0) {
        fail(QStringLiteral("не удалось распаковать «%1»: %2")
                 .arg(m_name, ZipArchive::errorText(zip_error_code_zip(zip_file_get_error(m_file)))),
             false);
        return -1;
    }
    m_total += got;
    if (m_total > m_limit) {
        fail(QStringLiteral("файл «%1» в архиве распаковывается в больший объём, чем заявлено").arg(m_name), true);
        return -1;
    }
    return got;
}

void ZipEntryStream::fail(const QString &message, bool tooLarge)
{
    // The message must be built before this call, since closing frees the file's error state.
    // Clearing m_file keeps the destructor from closing it twice.
    m_error = message;
    m_tooLarge = tooLarge;
    if (m_file)
        zip_fclose(m_file);
    m_file = nullptr;
}
