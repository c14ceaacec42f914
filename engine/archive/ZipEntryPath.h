#pragma once

#include <QString>

// Turns an entry name into a path that stays inside the folder it is unpacked to.
class ZipEntryPath
{
public:
    // A relative path with '/' separators: backslashes count as separators, a
    // leading root or drive letter is dropped, "." parts are skipped. Empty,
    // with the reason in Russian, for a name that climbs out ("..") or has no
    // file name.
    static QString safeRelativePath(const QString &name, QString *reason);
    // True when path, after cleaning, lies strictly inside folder.
    static bool isInside(const QString &folder, const QString &path);
};
