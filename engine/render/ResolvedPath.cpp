/*
 * Turns folder and file names into link-free absolute paths, so that isInside can decide by
 * comparing their text alone.
 */
#include "engine/render/ResolvedPath.h"

#include <QDir>
#include <QFileInfo>

QString ResolvedPath::folder(const QString &folder)
{
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

QString ResolvedPath::file(const QString &path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

bool ResolvedPath::isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // The closing slash keeps "/data/xsl-old/a.xsl" from counting as inside "/data/xsl".
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
