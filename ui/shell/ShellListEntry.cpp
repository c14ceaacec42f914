/*
 * Ranks entries with folders ahead of files and then by natural name order, and derives the type
 * text from the name's extension alone.
 */
#include "ui/shell/ShellListEntry.h"

#include "ui/shell/NaturalOrder.h"

int ShellListEntry::compare(const ShellListEntry &a, const ShellListEntry &b)
{
    if (a.isDir != b.isDir)
        return a.isDir ? -1 : 1;
    return NaturalOrder::compareKeys(a.sortKey, a.name, b.sortKey, b.name);
}

bool ShellListEntry::precedes(const ShellListEntry &a, const ShellListEntry &b)
{
    return compare(a, b) < 0;
}

QString ShellListEntry::typeName() const
{
    if (isDir)
        return QStringLiteral("Папка с файлами");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".profile" has its dot at 0 and gives "Файл", while
    // "a.tar.gz" gives "GZ".
    const QString extension = dot > 0 ? name.mid(dot + 1).toUpper() : QString();
    if (extension == QLatin1String("XML"))
        return QStringLiteral("Документ XML");
    if (extension.isEmpty())
        return QStringLiteral("Файл");
    return QStringLiteral("Файл «%1»").arg(extension);
}
