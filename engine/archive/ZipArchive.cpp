/*
 * Opens a ZIP from disk or memory with libzip and lists its entries; contents are unpacked later,
 * on request. open() and openData() first close the previous archive and both end in finishOpen(),
 * which stores the handle and reads the entry list, so a failed call leaves the archive closed and
 * the list empty. read() pulls an entry through a ZipEntryStream and pushes chunks to the caller's
 * sink; readAll() is the same path with a sink that appends. Failures put a message in m_error,
 * which close() does not clear.
 */
#include "engine/archive/ZipArchive.h"

#include "engine/archive/ZipEntryStream.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <zip.h>

namespace {

const qint64 chunkBytes = 256 * 1024;

bool isAscii(const QByteArray &bytes)
{
    // Where char is signed, byte 0x80 reads as -128 and would pass for ASCII without the cast.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// UTF-8 without the flag (Info-ZIP, macOS) decodes to Cyrillic or Latin
// letters; CP866 bytes that happen to form UTF-8 decode to other scripts.
bool plausibleName(const QString &name)
{
    // Works on UTF-16 units: ASCII, Latin letters, Cyrillic and general punctuation such as the
    // dash U+2014 pass; anything else, surrogate halves included, rejects the whole name.
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (u >= 0x80 && u < 0x250)
            continue;
        if (u >= 0x400 && u < 0x530)
            continue;
        if (u >= 0x80 && !(u >= 0x2000 && u < 0x2070))
            return false;
    }
    return true;
}

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::open(const QString &path)
{
    close();
    m_displayName = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_error = QStringLiteral("Архив «%1» не найден.").arg(m_displayName);
        return false;
    }
    if (!info.isFile()) {
        m_error = QStringLiteral("«%1» не является файлом.").arg(m_displayName);
        return false;
    }
    // zip_open() reports its failure through code, since there is no handle yet to ask for an
    // error.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        m_error = QStringLiteral("Не удалось открыть архив «%1»: %2.").arg(m_displayName, errorText(code));
        return false;
    }
    return finishOpen(zip);
}

bool ZipArchive::openData(const QByteArray &data, const QString &displayName)
{
    close();
    m_displayName = displayName;
    // The member keeps the buffer alive: libzip reads from it for as long as the archive is open
    // and, with the 0 passed below, does not free it.
    m_data = data;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
        m_error = QStringLiteral("Не удалось открыть архив «%1»: %2.")
                      .arg(m_displayName, errorText(zip_error_code_zip(&error)));
        // The archive takes over the source only when opening succeeds; after a failure it still
        // belongs to this function. The error text is taken before zip_error_fini() for the same
        // reason of lifetime.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        m_data.clear();
        return false;
    }
    zip_error_fini(&error);
    return finishOpen(zip);
}

// Takes ownership of zip. When the list cannot be read, close() discards the handle and the
// entries gathered so far, while the message from loadEntries() stays.
bool ZipArchive::finishOpen(zip_t *zip)
{
    m_zip = zip;
    if (!loadEntries()) {
        close();
        return false;
    }
    return true;
}

void ZipArchive::close()
{
    // The handle goes before m_data is cleared, because an archive opened from memory still points
    // into that buffer. Discarding writes nothing back.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_data.clear();
    m_entries.clear();
}

bool ZipArchive::loadEntries()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0) {
        m_error = QStringLiteral("Архив «%1» повреждён.").arg(m_displayName);
        return false;
    }
    // The cap limits only the memory set aside in advance; a longer list still loads and grows as
    // it is filled.
    m_entries.reserve(int(qMin<zip_int64_t>(count, 100000)));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag returns the stored name bytes unconverted, so that decodeName() can choose
        // the encoding itself.
        if (zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) {
            m_error = QStringLiteral("Архив «%1» повреждён: %2.")
                          .arg(m_displayName, errorText(zip_error_code_zip(zip_get_error(m_zip))));
            return false;
        }
        ZipEntry entry;
        entry.index = i;
        entry.rawName = QByteArray(st.name ? st.name : "");
        // libzip leaves names flagged as UTF-8 alone in strict mode and converts
        // every other non-ASCII name from CP437: an unchanged name was flagged.
        const char *strict = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        const bool flaggedUtf8 = strict && entry.rawName == QByteArray(strict);
        entry.name = decodeName(entry.rawName, flaggedUtf8);
        // The valid bits tell which fields libzip filled in. A missing size becomes 0, and the
        // stream then reports the entry as too large at its first unpacked byte.
        entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entry.directory = entry.rawName.endsWith('/') || entry.rawName.endsWith('\\');
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Unix archivers keep the file mode in the upper 16 bits. For 0xA1FF0000 the shift gives
        // 0xA1FF, and masking the type bits leaves 0xA000, a symbolic link.
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX)
            entry.symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        m_entries.append(entry);
    }
    return true;
}

ZipArchive::ReadOutcome ZipArchive::read(const ZipEntry &entry, qint64 maxBytes, const Sink &sink)
{
    // An entry that could not be opened needs no check here: the first read() returns -1 and the
    // loop takes over its message.
    ZipEntryStream stream(*this, entry, maxBytes);
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = stream.read(buffer.data(), chunkBytes);
        if (got < 0) {
            m_error = stream.errorString();
            return stream.tooLarge() ? ReadOutcome::TooLarge : ReadOutcome::Failed;
        }
        if (got == 0)
            break;
        // Stopping is the sink's own choice, so m_error is not set.
        if (!sink(buffer.constData(), got))
            return ReadOutcome::Stopped;
    }
    return ReadOutcome::Done;
}

ZipArchive::ReadOutcome ZipArchive::readAll(const ZipEntry &entry, qint64 maxBytes, QByteArray *data)
{
    data->clear();
    // An entry declared larger than maxBytes reserves nothing, as read() will refuse it. After a
    // failure partway, data holds the chunks delivered before it.
    if (entry.size <= maxBytes)
        data->reserve(entry.size);
    return read(entry, maxBytes, [data](const char *bytes, qint64 size) {
        data->append(bytes, size);
        return true;
    });
}

bool ZipArchive::looksLikeZip(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return looksLikeZip(file.read(4));
}

bool ZipArchive::looksLikeZip(const QByteArray &head)
{
    // Fewer than four bytes match neither signature, so an empty or very short file gives false.
    return head.startsWith(QByteArrayLiteral("PK\x03\x04")) || head.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

QString ZipArchive::decodeName(const QByteArray &raw, bool flaggedUtf8)
{
    if (flaggedUtf8 || isAscii(raw))
        return QString::fromUtf8(raw);
    // Stateless makes a sequence cut off at the end of the name count as an error instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString is what runs the decoder, so hasError() means something only after
    // this line.
    const QString asUtf8 = utf8(raw);
    if (!utf8.hasError() && plausibleName(asUtf8))
        return asUtf8;
    QStringDecoder cp866("IBM 866");
    // The code page may be unavailable in the Qt build; Latin-1 then gives every byte some
    // character, so the name is not lost.
    if (cp866.isValid())
        return cp866(raw);
    return QString::fromLatin1(raw);
}

// The phrases start in lower case and have no full stop because callers set them after a colon in
// their own sentences.
QString ZipArchive::errorText(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не является архивом ZIP или обрезан");
    case ZIP_ER_INCONS:
        return QStringLiteral("архив повреждён (его оглавление противоречиво)");
    case ZIP_ER_EOF:
        return QStringLiteral("архив обрезан");
    case ZIP_ER_CRC:
        return QStringLiteral("контрольная сумма не совпадает, архив повреждён");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("сжатые данные повреждены");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("метод сжатия не поддерживается");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("данные зашифрованы");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("многотомные архивы не поддерживаются");
    case ZIP_ER_MEMORY:
        return QStringLiteral("недостаточно памяти");
    case ZIP_ER_NOENT:
        return QStringLiteral("файл не найден");
    case ZIP_ER_OPEN:
        return QStringLiteral("файл не открывается (нет доступа?)");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("ошибка чтения файла");
    default:
        return QStringLiteral("ошибка архива (код %1)").arg(zipError);
    }
}
