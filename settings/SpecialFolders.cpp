/*
 * Turns two shell folder numbers into paths; a documents location that is not absolute gives the
 * empty text, not a path depending on the working folder.
 */
#include "settings/SpecialFolders.h"

#include "settings/APPConfig.h"

#include <QDir>
#include <QStandardPaths>

QString GetSpecialFolder(int FolderId)
{
    switch (FolderId) {
    case CSIDL_PERSONAL: {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
    }
    case CSIDL_APPDATA:
        return applicationDataFolder();
    default:
        return QString();
    }
}
