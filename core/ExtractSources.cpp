/*
 * Flattens a mixed list of files and folders into single files, keeping the order of the list and
 * sorting only within each folder. A path that is not a folder passes through unchecked, even if
 * nothing exists there.
 */
#include "core/ExtractSources.h"

#include "core/ExtractFile.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

QVector<ExtractSources::Source> ExtractSources::expand(const QStringList &paths)
{
    QCollator collator;
    // Digit runs compare as numbers, so "part2.xml" comes before "part10.xml".
    collator.setNumericMode(true);
    QVector<Source> result;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            result.append({path, info.fileName()});
            continue;
        }
        // Names are relative to the folder above, so they keep the given folder's own name: for
        // "/data/in" a file shows as "in/sub/a.xml".
        const QDir parent = info.absoluteDir();
        QStringList found;
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (ExtractFile::hasXmlExtension(file) || ExtractFile::hasZipExtension(file))
                found.append(file);
        }
        std::sort(found.begin(), found.end(),
                  [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        for (const QString &file : std::as_const(found))
            result.append({file, parent.relativeFilePath(file)});
    }
    return result;
}
