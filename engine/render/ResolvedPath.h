#pragma once

#include <QString>

// Paths compared by where they really lead: the trust given to a stylesheet
// depends on the folder its file lies in, whatever links lead there.
class ResolvedPath
{
public:
    // The folder's path with links resolved; empty for an empty or missing folder.
    static QString folder(const QString &folder);
    // The file's path with links resolved; for a file that does not exist (it
    // cannot be read anyway) its cleaned absolute path.
    static QString file(const QString &path);
    // Whether path lies inside folder or below it (both resolved); never for an empty folder.
    static bool isInside(const QString &path, const QString &folder);
};
