#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads and writes single values of a settings (INI) file with the rules of
// the Windows functions GetPrivateProfileString and WritePrivateProfileString
// (see ProfileDocument for the file's form). The file is opened for each call
// and released before it returns.
class PrivateProfile
{
public:
    // The longest value a read returns; a longer one is cut.
    static constexpr int kValueLimit = 2047;
    // A larger file is not taken for a settings file: reads give the default,
    // writes fail.
    static constexpr qint64 kFileSizeLimit = 16 * 1024 * 1024;

    // The key's value without the blanks around it and without one pair of
    // enclosing quotation marks (" or '); an empty value gives the empty text.
    // A missing or unreadable file, section or key gives defaultValue without
    // its trailing blanks. Never fails.
    static QString readString(const QString &file, const QString &section, const QString &key,
                              const QString &defaultValue);

    // Sets the key's value, creating the file (UTF-8, no byte-order mark) and
    // the section as needed but never the file's folder. The file is replaced
    // as a whole and is complete on disk when the call returns. A value ends at
    // its first line break. Throws AppError "Unable to write to <full path>"
    // when the file cannot be written: missing folder, a read-only or
    // unreadable file, not a regular file, a full disk.
    static void writeString(const QString &file, const QString &section, const QString &key,
                            const QString &value);

private:
    static std::optional<QByteArray> readFile(const QString &file);
    static bool isReadOnly(const QString &file);
    static void replaceFile(const QString &file, const QByteArray &bytes);
    static void syncFolderOf(const QString &file);
    [[noreturn]] static void failWrite(const QString &file);
    static QString unquoted(const QString &value);
    static QString limited(QString value);
    static QString firstLine(const QString &text);
};
