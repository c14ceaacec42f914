#pragma once

#include "engine/archive/ZipEntry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

typedef struct zip zip_t;

// A ZIP archive opened for reading (libzip): its entries and their contents.
class ZipArchive
{
public:
    enum class ReadOutcome { Done, Failed, TooLarge, Stopped };
    // Receives unpacked bytes in chunks; returns false to stop reading.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool open(const QString &path);
    // Opens an archive held in memory (a ZIP inside a ZIP); displayName names it in messages.
    bool openData(const QByteArray &data, const QString &displayName);
    void close();
    bool isOpen() const { return m_zip != nullptr; }

    QString displayName() const { return m_displayName; }
    // Why the last call failed, in Russian.
    QString errorString() const { return m_error; }
    const QVector<ZipEntry> &entries() const { return m_entries; }

    // Streams one entry's unpacked bytes to sink. TooLarge when it yields more
    // than maxBytes or more than its declared size (nothing past that is read).
    ReadOutcome read(const ZipEntry &entry, qint64 maxBytes, const Sink &sink);
    // The whole entry in memory, at most maxBytes.
    ReadOutcome readAll(const ZipEntry &entry, qint64 maxBytes, QByteArray *data);

    // Starts with a ZIP signature ("PK\3\4", or "PK\5\6" for an empty archive).
    static bool looksLikeZip(const QString &path);
    static bool looksLikeZip(const QByteArray &head);
    // An entry name as stored: UTF-8 when the archive flags it so or when it is
    // plainly UTF-8, otherwise the DOS Cyrillic code page (CP866) of Windows archivers.
    static QString decodeName(const QByteArray &raw, bool flaggedUtf8);
    // A libzip error code as a Russian phrase.
    static QString errorText(int zipError);

private:
    friend class ZipEntryStream;

    bool finishOpen(zip_t *zip);
    bool loadEntries();

    zip_t *m_zip = nullptr;
    QByteArray m_data;
    QString m_displayName;
    QString m_error;
    QVector<ZipEntry> m_entries;
};
