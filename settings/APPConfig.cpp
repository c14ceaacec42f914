#include "settings/APPConfig.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace {

QString withDelimiter(const QString &path)
{
    return path.endsWith(PathDelimiter) ? path : path + PathDelimiter;
}

// Permissions of a new folder: those the user's file-creation mask leaves, or
// the given ones.
void makeFolder(const QString &path, std::optional<QFile::Permissions> permissions = std::nullopt)
{
    if (QFileInfo(path).isDir())
        return;
    if (permissions)
        QDir().mkdir(path, *permissions);
    else
        QDir().mkdir(path);
}

// A folder path as given, cleaned; a relative one counts as none.
QString fullPath(const QString &path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// $TMPDIR when it holds a full path, else /tmp.
QString userTempFolder()
{
    const QString folder = qEnvironmentVariable("TMPDIR");
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QStringLiteral("/tmp");
}

} // namespace

QString applicationDataFolder()
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    const QString folder = fullPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folder.isEmpty() ? fullPath(QDir::homePath() + QStringLiteral("/.config")) : folder;
}

QString GetSettingsFolder()
{
    const QString base = applicationDataFolder();
    // A new account may have no configuration folder yet: it is made, for the
    // owner alone, as the XDG rules ask; without it the settings could never be saved.
    if (!base.isEmpty() && !QFileInfo(base).isDir() && QDir().mkpath(base))
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString folder = withDelimiter(withDelimiter(base) + QStringLiteral("Norvalis"));
    makeFolder(folder);
    return folder;
}

QString GetSettingsFile()
{
    return GetSettingsFolder() + QStringLiteral("Norvalis.ini");
}

QString GetTempFolder()
{
    const QString folder = withDelimiter(userTempFolder()) + QStringLiteral("Norvalis");
    // The temporary folder may be shared by all users (/tmp): the program's
    // folder in it is the user's alone.
    makeFolder(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}
