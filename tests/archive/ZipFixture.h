#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Writes small ZIP archives for tests with libzip, hostile ones included, and
// patches their bytes where libzip would not write such a thing.
class ZipFixture
{
public:
    struct Entry
    {
        enum class Kind { File, Directory, Symlink };
        QByteArray name; // stored as given
        QByteArray data; // a symlink's data is its target
        Kind kind = Kind::File;
        bool encrypted = false;
        bool utf8Flag = false; // mark the name as UTF-8
    };

    static Entry file(const QByteArray &name, const QByteArray &data);
    static Entry symlink(const QByteArray &name, const QByteArray &target);
    static Entry directory(const QByteArray &name);
    static Entry encrypted(const QByteArray &name, const QByteArray &data);

    // Writes the archive to path; false (with a warning) when libzip refuses.
    static bool write(const QString &path, const QVector<Entry> &entries);
    // Replaces every occurrence of from with to (the same length) in the file:
    // names stored in both the local header and the central directory.
    static bool replaceBytes(const QString &path, const QByteArray &from, const QByteArray &to);
    // Sets the declared unpacked size of every entry in both headers.
    static bool setDeclaredSizes(const QString &path, quint32 size);
    // Cuts the file to its first bytes.
    static bool truncate(const QString &path, qint64 size);
    // Flips one byte at offset.
    static bool flipByte(const QString &path, qint64 offset);
};
