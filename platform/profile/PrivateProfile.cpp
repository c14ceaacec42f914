#include "platform/profile/PrivateProfile.h"

#include "app/AppError.h"
#include "platform/profile/ProfileDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString PrivateProfile::readString(const QString &file, const QString &section, const QString &key,
                                   const QString &defaultValue)
{
    const std::optional<QByteArray> bytes = readFile(file);
    const std::optional<QString> value =
        bytes ? ProfileDocument::fromBytes(*bytes).value(section, key) : std::nullopt;
    if (value)
        return limited(unquoted(*value));
    QString fallback = defaultValue;
    while (fallback.endsWith(u' ') || fallback.endsWith(u'\t'))
        fallback.chop(1);
    return limited(fallback);
}

void PrivateProfile::writeString(const QString &file, const QString &section, const QString &key,
                                 const QString &value)
{
    ProfileDocument document;
    const QFileInfo info(file);
    if (info.exists()) {
        if (!info.isFile() || isReadOnly(file))
            failWrite(file);
        const std::optional<QByteArray> bytes = readFile(file);
        if (!bytes)
            failWrite(file);
        document = ProfileDocument::fromBytes(*bytes);
    }
    document.setValue(firstLine(section), firstLine(key), firstLine(value));
    replaceFile(file, document.toBytes());
}

// The file's bytes; nothing when it is missing, not a regular file (a folder,
// a pipe that would block), unreadable or too large.
std::optional<QByteArray> PrivateProfile::readFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly) || input.size() > kFileSizeLimit)
        return std::nullopt;
    const QByteArray bytes = input.read(kFileSizeLimit + 1);
    if (input.error() != QFileDevice::NoError || bytes.size() > kFileSizeLimit)
        return std::nullopt;
    return bytes;
}

// Read-only as the Windows attribute is: a file that no one may write counts as
// read-only also for the superuser.
bool PrivateProfile::isReadOnly(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return true;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

// Writes beside the file and renames over it: a crash or a full disk leaves the
// old file whole. A link is followed: its target is replaced.
void PrivateProfile::replaceFile(const QString &file, const QByteArray &bytes)
{
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        failWrite(file);
    syncFolderOf(file);
}

// Makes the rename itself durable. A failure here is not reported: the file's
// data are already on disk.
void PrivateProfile::syncFolderOf(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    if (target.isEmpty())
        return;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

void PrivateProfile::failWrite(const QString &file)
{
    throw AppError(QStringLiteral("Unable to write to %1").arg(QFileInfo(file).absoluteFilePath()));
}

QString PrivateProfile::unquoted(const QString &value)
{
    if (value.size() < 2)
        return value;
    const QChar first = value.front();
    if ((first == u'"' || first == u'\'') && value.back() == first)
        return value.mid(1, value.size() - 2);
    return value;
}

// Cut to kValueLimit characters, without leaving half of a surrogate pair.
QString PrivateProfile::limited(QString value)
{
    if (value.size() <= kValueLimit)
        return value;
    value.truncate(kValueLimit);
    if (value.back().isHighSurrogate())
        value.chop(1);
    return value;
}

QString PrivateProfile::firstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return text.left(i);
    }
    return text;
}
