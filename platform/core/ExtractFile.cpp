/*
 * Decides whether a path looks like an XML file, by its extension in any letter case, and whether
 * a file is there to be opened.
 */
#include "platform/core/ExtractFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

bool ExtractFile::hasXmlExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).toLower() == QLatin1String(".xml");
}

bool ExtractFile::hasXmlExtension(const char *name)
{
    const size_t length = std::strlen(name);
    // The length test keeps the indexes in range. Setting bit 0x20 turns an ASCII capital into its
    // small letter: 'X' (0x58) becomes 'x' (0x78).
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'x'
        && (name[length - 2] | 0x20) == 'm' && (name[length - 1] | 0x20) == 'l';
}

QString ExtractFile::xmlMask()
{
    return QStringLiteral("*.xml");
}

bool ExtractFile::exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    if (!info.isSymLink())
        return true;
    // For a link, only opening it shows that its target can be read.
    QFile target(path);
    return target.open(QIODevice::ReadOnly);
}
