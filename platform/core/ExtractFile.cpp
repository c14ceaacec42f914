#include "platform/core/ExtractFile.h"

#include <QFile>
#include <QFileInfo>

bool ExtractFile::hasXmlExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).toLower() == QLatin1String(".xml");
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
