#include "settings/WorkingFolders.h"

#include "settings/APPConfig.h"
#include "settings/SpecialFolders.h"
#include "core/ExtractFile.h"
#include "core/FolderEntries.h"
#include "core/profile/PrivateProfile.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("System");
const QString kKey = QStringLiteral("LastDir");

bool isBlankOrQuote(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'';
}

// The path as the settings file holds it: quoted when blanks or quotation
// marks at its ends would be lost on reading; empty when it cannot stay on one
// line.
QString storedForm(const QString &path)
{
    if (path.contains(u'\n') || path.contains(u'\r'))
        return QString();
    if (!path.isEmpty() && (isBlankOrQuote(path.front()) || isBlankOrQuote(path.back())))
        return u'"' + path + u'"';
    return path;
}

// The names in the open folder that end in ".xml", in the order the system
// gives them.
QByteArrayList xmlEntries(int folder)
{
    QByteArrayList names;
    FolderEntries entries = FolderEntries::ofDescriptor(folder);
    while (const dirent *entry = entries.next()) {
        if (ExtractFile::hasXmlExtension(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    return names;
}

// Removes the entry itself: a link goes, its target stays; a folder stays.
void deleteEntry(int folder, const QByteArray &name)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode))
        return;
    ::unlinkat(folder, name.constData(), 0);
}

bool sameEntry(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// A relative folder as the system finds it, from the working folder: the plain
// form when it leads to the same folder, else the form without links (a ".."
// after a link leads out of the link's target, not back to where it started).
QString resolvedFolder(const QString &relative)
{
    const QString plain = QDir::cleanPath(QDir::currentPath() + u'/' + relative);
    if (sameEntry(plain, relative))
        return plain;
    return QFileInfo(relative).canonicalFilePath();
}

} // namespace

QString WorkingFolders::restoreLastFolder()
{
    const QString file = GetSettingsFile();
    const QString folder = PrivateProfile::readString(file, kSection, kKey, GetSpecialFolder(CSIDL_PERSONAL));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    if (QDir::isAbsolutePath(folder))
        return folder;
    const QString resolved = resolvedFolder(folder);
    return QDir::isAbsolutePath(resolved) && QFileInfo(resolved).isDir() ? resolved : QString();
}

void WorkingFolders::saveLastFolder(const QString &path)
{
    PrivateProfile::writeString(GetSettingsFile(), kSection, kKey, storedForm(path));
}

void WorkingFolders::emptyTempFolder()
{
    const QByteArray path = QFile::encodeName(GetTempFolder());
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat status;
    if (::fstat(folder, &status) == 0 && status.st_uid == ::geteuid()) {
        for (const QByteArray &name : xmlEntries(folder))
            deleteEntry(folder, name);
    }
    ::close(folder);
}
