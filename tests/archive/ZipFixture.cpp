/*
 * Builds small ZIP archives through libzip and then edits the finished file's bytes to get
 * contents libzip would not write itself. Callers make Entry values with file() and its relatives,
 * pass them to write(), and only once it has returned true use the patching helpers, which work on
 * the file on disk without libzip. The class keeps no state: the archive path is what links one
 * call to the next.
 */
#include "ZipFixture.h"
#include "FixtureFiles.h"

#include <QFile>
#include <QtEndian>
#include <QtDebug>

#include <sys/stat.h>
#include <zip.h>

namespace {

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

ZipFixture::Entry ZipFixture::file(const QByteArray &name, const QByteArray &data)
{
    Entry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// A link is stored as an ordinary entry whose data is the target; what makes it a link is the Unix
// mode write() sets for this kind.
ZipFixture::Entry ZipFixture::symlink(const QByteArray &name, const QByteArray &target)
{
    Entry entry = file(name, target);
    entry.kind = Entry::Kind::Symlink;
    return entry;
}

ZipFixture::Entry ZipFixture::directory(const QByteArray &name)
{
    Entry entry = file(name, QByteArray());
    entry.kind = Entry::Kind::Directory;
    return entry;
}

ZipFixture::Entry ZipFixture::encrypted(const QByteArray &name, const QByteArray &data)
{
    Entry entry = file(name, data);
    entry.encrypted = true;
    return entry;
}

bool ZipFixture::write(const QString &path, const QVector<Entry> &entries)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        qWarning() << "zip_open failed" << code;
        return false;
    }
    for (const Entry &entry : entries) {
        const zip_flags_t nameFlags = entry.utf8Flag ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        zip_int64_t index = -1;
        if (entry.kind == Entry::Kind::Directory) {
            index = zip_dir_add(zip, entry.name.constData(), nameFlags);
        } else {
            // libzip reads the buffer at zip_close: it must outlive this loop,
            // and entries does.
            zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
            // A successful zip_file_add takes the source over; after a failure it still belongs to
            // this function, hence the free below.
            index = source ? zip_file_add(zip, entry.name.constData(), source, nameFlags) : -1;
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            qWarning() << "zip_file_add failed:" << entry.name << zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
        // The upper 16 bits of the external attributes hold the Unix mode: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000.
        if (entry.kind == Entry::Kind::Symlink)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (entry.encrypted) {
            const zip_uint16_t method =
                zip_encryption_method_supported(ZIP_EM_AES_256, 1) ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
            if (zip_file_set_encryption(zip, zip_uint64_t(index), method, "secret") != 0) {
                qWarning() << "zip_file_set_encryption failed:" << zip_strerror(zip);
                zip_discard(zip);
                return false;
            }
        }
    }
    // The entries are compressed and written here, so trouble with their data can surface this
    // late. A failed zip_close leaves the handle alive, which is why it still has to be discarded.
    if (zip_close(zip) != 0) {
        qWarning() << "zip_close failed:" << zip_strerror(zip);
        zip_discard(zip);
        return false;
    }
    return true;
}

bool ZipFixture::replaceBytes(const QString &path, const QByteArray &from, const QByteArray &to)
{
    // Name lengths and offsets inside the archive are not recalculated, so a replacement of
    // another length would shift everything after it.
    Q_ASSERT(from.size() == to.size());
    QByteArray bytes = FixtureFiles::readIfAny(path);
    // Failing when there is nothing to replace keeps a test from going on with an unpatched
    // archive.
    if (!bytes.contains(from))
        return false;
    bytes.replace(from, to);
    return writeAll(path, bytes);
}

bool ZipFixture::setDeclaredSizes(const QString &path, quint32 size)
{
    QByteArray bytes = FixtureFiles::readIfAny(path);
    int patched = 0;
    // Local file header: size at 22; central directory header: size at 24.
    const struct
    {
        QByteArray signature;
        int offset;
    } headers[] = {
        {QByteArrayLiteral("PK\x03\x04"), 22},
        {QByteArrayLiteral("PK\x01\x02"), 24},
    };
    for (const auto &header : headers) {
        for (qsizetype at = bytes.indexOf(header.signature); at >= 0; at = bytes.indexOf(header.signature, at + 4)) {
            qToLittleEndian<quint32>(size, bytes.data() + at + header.offset);
            ++patched;
        }
    }
    return patched > 0 && writeAll(path, bytes);
}

bool ZipFixture::truncate(const QString &path, qint64 size)
{
    return QFile::resize(path, size);
}

bool ZipFixture::flipByte(const QString &path, qint64 offset)
{
    QByteArray bytes = FixtureFiles::readIfAny(path);
    if (offset >= bytes.size())
        return false;
    // Inverting all eight bits guarantees a changed byte: 0x0F becomes 0xF0.
    bytes[offset] = char(~bytes.at(offset));
    return writeAll(path, bytes);
}
