/*
 * Recognises extract and ZIP files by the end of their name, ignoring case, and tells whether a
 * path leads to a file. The QString and byte forms of each test share one helper per form.
 */
#include "core/ExtractFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

bool hasExtension(const QString &path, QLatin1String extension)
{
    // The folder is cut off first, so a dot in a folder name cannot count: "a.xml/readme" has no
    // extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).toLower() == extension;
}

// extension: a dot and three lower-case ASCII letters.
bool hasExtension(const char *name, const char *extension)
{
    const size_t length = std::strlen(name);
    // The length test must come first, since length - 4 would wrap round for shorter names.
    // Setting bit 0x20 lower-cases an ASCII letter: 'X' (0x58) becomes 'x' (0x78).
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == extension[1]
           && (name[length - 2] | 0x20) == extension[2] && (name[length - 1] | 0x20) == extension[3];
}

} // namespace

bool ExtractFile::hasXmlExtension(const QString &path)
{
    return hasExtension(path, QLatin1String(".xml"));
}

bool ExtractFile::hasXmlExtension(const char *name)
{
    return hasExtension(name, ".xml");
}

bool ExtractFile::hasZipExtension(const QString &path)
{
    return hasExtension(path, QLatin1String(".zip"));
}

bool ExtractFile::hasZipExtension(const char *name)
{
    return hasExtension(name, ".zip");
}

QString ExtractFile::xmlMask()
{
    return QStringLiteral("*.xml");
}

QString ExtractFile::listMask()
{
    return QStringLiteral("*.xml;*.zip");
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
    QFile target(path);
    return target.open(QIODevice::ReadOnly);
}
