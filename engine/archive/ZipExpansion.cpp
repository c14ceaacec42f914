/*
 * Builds one flat list of files, keeping the order of paths and putting each archive's extracts in
 * its place.
 */
#include "engine/archive/ZipExpansion.h"

#include "core/ExtractFile.h"

QStringList expandZips(const QStringList &paths, const std::function<ZipUnpackResult(const QString &zipPath)> &unpack,
                       const std::function<void(const QString &zipPath, const ZipUnpackResult &result)> &noExtracts)
{
    QStringList extracts;
    for (const QString &path : paths) {
        if (!ExtractFile::hasZipExtension(path)) {
            extracts.append(path);
            continue;
        }
        // An archive is unpacked and reported before the next path is looked at, so noExtracts
        // calls follow the order of paths.
        const ZipUnpackResult result = unpack(path);
        if (!result.hasExtracts())
            noExtracts(path, result);
        extracts += result.extracts;
    }
    return extracts;
}
