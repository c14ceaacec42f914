#pragma once

#include <QStringList>

struct dirent;

// Reading folders straight from the file system, as the shell controls list
// them: folders and regular files, also behind links; never hidden items,
// broken links, devices, pipes or sockets.
class FolderScan
{
public:
    // Whether an entry of the open folder is listed; isDir tells a folder.
    static bool classify(int folder, const dirent *item, bool &isDir);
    // The non-hidden subfolders of a folder in natural order; none when it
    // cannot be read.
    static QStringList subfolders(const QString &folder);
};
