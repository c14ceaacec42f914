/*
 * Walks a directory's raw entries and settles from the entry type, or from a stat where the type
 * is not enough, what gets listed.
 */
#include "ui/shell/FolderScan.h"

#include "ui/shell/NaturalOrder.h"
#include "core/FolderEntries.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool FolderScan::classify(int folder, const dirent *item, bool &isDir)
{
    if (item->d_name[0] == '.')
        return false;
    if (item->d_type == DT_DIR || item->d_type == DT_REG) {
        isDir = item->d_type == DT_DIR;
        return true;
    }
    if (item->d_type != DT_LNK && item->d_type != DT_UNKNOWN)
        return false;
    // With flags 0 fstatat follows links, so a link counts as its target; a broken one fails here
    // and is left out.
    struct stat target;
    if (fstatat(folder, item->d_name, &target, 0) != 0)
        return false;
    isDir = S_ISDIR(target.st_mode);
    return isDir || S_ISREG(target.st_mode);
}

QStringList FolderScan::subfolders(const QString &folder)
{
    QStringList names;
    FolderEntries open(folder);
    const int handle = open.descriptor();
    while (const dirent *item = open.next()) {
        bool isDir = false;
        if (classify(handle, item, isDir) && isDir)
            names.append(QFile::decodeName(item->d_name));
    }
    NaturalOrder::sort(names);
    return names;
}
