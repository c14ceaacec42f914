#pragma once

#include "engine/archive/ZipLimits.h"
#include "engine/archive/ZipUnpackResult.h"

#include <QString>

class ZipArchive;
class ZipFolderOwner;

// Unpacks a ZIP into a fresh folder of its own under the program's temporary
// folder, a ZIP inside it one level deeper, within the size limits; and
// removes all such folders again.
class ZipUnpacker
{
public:
    explicit ZipUnpacker(const QString &temporaryFolder, const ZipLimits &limits = ZipLimits());
    // Into a folder named for the owner, under its temporary folder.
    explicit ZipUnpacker(const ZipFolderOwner &owner, const ZipLimits &limits = ZipLimits());

    ZipUnpackResult unpack(const QString &zipPath);

    // Removes every folder that unpacking made under temporaryFolder (at close,
    // and at start after a crash); false when one could not be removed.
    static bool removeUnpacked(const QString &temporaryFolder);
    // The name every such folder starts with.
    static QString folderPrefix();

    // A ZIP inside the ZIP is opened; one inside that is left packed.
    static constexpr int maxLevels = 2;

private:
    bool unpackArchive(ZipArchive &archive, const QString &folder, int level, ZipUnpackResult &result);
    bool checkSizes(ZipArchive &archive, ZipUnpackResult &result) const;
    bool writeEntry(ZipArchive &archive, int entryIndex, const QString &path, ZipUnpackResult &result);

    QString m_temporaryFolder;
    QString m_folderNameStart;
    ZipLimits m_limits;
    qint64 m_written = 0;
};
