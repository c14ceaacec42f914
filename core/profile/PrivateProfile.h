#pragma once

#include <QByteArray>
#include <QString>

// Reads and writes single values of a settings (INI) file with the rules of
// the Windows functions GetPrivateProfileString and WritePrivateProfileString
// (see ProfileDocument for the file's form). The file is opened for each call
// and released before it returns.
class PrivateProfile
{
public:
    // The longest value a read returns; a longer one is cut.
    static constexpr int kValueLimit = 2047;
    // A larger file is not taken for a settings file (ours holds a line or
    // two): reads give the default, writes refuse and leave it as it is.
    static constexpr qint64 kFileSizeLimit = 1024 * 1024;
    // A write's temporary file ("Norvalis.ini.AbCdEf") this many seconds old
    // is left over from a write that was killed; the next write removes it.
    static constexpr int kStaleTemporaryAge = 10 * 60;

    // The key's value without the blanks around it and without one pair of
    // enclosing quotation marks (" or '); an empty value gives the empty text.
    // A missing, unreadable or oversized file, section or key gives
    // defaultValue without its trailing blanks. Never fails.
    static QString readString(const QString &file, const QString &section, const QString &key,
                              const QString &defaultValue);

    // Sets the key's value, creating the file (UTF-8, no byte-order mark) and
    // the section as needed but never the file's folder. The file is replaced
    // as a whole and is complete on disk when the call returns. A value ends at
    // its first line break. Throws AppError "Unable to write to <full path>"
    // when the file cannot be written: missing folder, a read-only or
    // unreadable file, not a regular file, a full disk; and an AppError that
    // says so when the file is larger than kFileSizeLimit, which stays as it is.
    static void writeString(const QString &file, const QString &section, const QString &key, const QString &value);

private:
    enum class FileState { Missing, Unusable, TooLarge, Read };
    struct Contents
    {
        FileState state = FileState::Unusable;
        qint64 size = 0;
        QByteArray bytes;
    };

    static Contents readFile(const QString &file);
    static bool isReadOnly(const QString &file);
    static void replaceFile(const QString &file, const QByteArray &bytes);
    static void removeStaleTemporaries(const QString &file);
    static bool isStaleTemporary(const QByteArray &name, const QByteArray &prefix, int folder);
    static void syncFolderOf(const QString &file);
    [[noreturn]] static void failWrite(const QString &file);
    [[noreturn]] static void failTooLarge(const QString &file, qint64 size);
    static QString unquoted(const QString &value);
    static QString limited(QString value);
    static QString firstLine(const QString &text);
};
