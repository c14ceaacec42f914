#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One item of the file list: a subfolder or a file of the folder shown.
struct ShellListEntry
{
    QString name;
    QString sortKey; // NaturalOrder::sortKey of the name
    bool isDir = false;
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since the epoch, UTC

    // The list's order: folders first, then files, each by natural name order.
    static bool precedes(const ShellListEntry &a, const ShellListEntry &b);
    // Negative, zero or positive; zero only for the same kind and name.
    static int compare(const ShellListEntry &a, const ShellListEntry &b);

    // "Папка с файлами", "Документ XML", "Файл «ZIP»"…: what the type column says.
    QString typeName() const;

    bool sameDetails(const ShellListEntry &other) const { return size == other.size && modified == other.modified; }
};

using ShellListEntries = QVector<ShellListEntry>;

Q_DECLARE_METATYPE(ShellListEntry)
