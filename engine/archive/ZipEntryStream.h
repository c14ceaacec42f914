#pragma once

#include <QString>
#include <QtGlobal>

class ZipArchive;
struct ZipEntry;
typedef struct zip_file zip_file_t;

// One entry of an open archive, unpacked a piece at a time: a reader that
// stops early (the search at its first match) inflates no more than it needs.
// The entry may yield neither more than its declared size nor more than maxBytes.
class ZipEntryStream
{
public:
    ZipEntryStream(ZipArchive &archive, const ZipEntry &entry, qint64 maxBytes);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream &) = delete;
    ZipEntryStream &operator=(const ZipEntryStream &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Unpacks up to room bytes into at: their count, 0 at the end, -1 when the
    // entry cannot be unpacked or yields too much (errorString says why; the
    // stream then stays at its end).
    qint64 read(char *at, qint64 room);
    qint64 bytesRead() const { return m_total; }
    bool tooLarge() const { return m_tooLarge; }
    // Why opening or reading failed, in Russian; empty while all is well.
    QString errorString() const { return m_error; }

private:
    void fail(const QString &message, bool tooLarge);

    zip_file_t *m_file = nullptr;
    QString m_name;
    qint64 m_limit = 0;
    qint64 m_total = 0;
    bool m_tooLarge = false;
    QString m_error;
};
