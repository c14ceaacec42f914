#include "core/profile/PrivateProfile.h"

#include "core/AppError.h"
#include "core/FolderEntries.h"
#include "core/RegularFileReader.h"
#include "core/profile/ProfileDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString PrivateProfile::readString(const QString &file, const QString &section, const QString &key,
                                   const QString &defaultValue)
{
    const Contents contents = readFile(file);
    const std::optional<QString> value = contents.state == FileState::Read
                                             ? ProfileDocument::fromBytes(contents.bytes).value(section, key)
                                             : std::nullopt;
    if (value)
        return limited(unquoted(*value));
    QString fallback = defaultValue;
    while (fallback.endsWith(u' ') || fallback.endsWith(u'\t'))
        fallback.chop(1);
    return limited(fallback);
}

void PrivateProfile::writeString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    removeStaleTemporaries(file);
    ProfileDocument document;
    if (QFileInfo::exists(file)) {
        const Contents contents = readFile(file);
        if (contents.state == FileState::TooLarge)
            failTooLarge(file, contents.size);
        if (contents.state != FileState::Read || isReadOnly(file))
            failWrite(file);
        document = ProfileDocument::fromBytes(contents.bytes);
    }
    document.setValue(firstLine(section), firstLine(key), firstLine(value));
    replaceFile(file, document.toBytes());
}

// The file's bytes when it is a regular file of at most kFileSizeLimit bytes;
// a pipe or a device in the file's place is turned down rather than waited for.
PrivateProfile::Contents PrivateProfile::readFile(const QString &file)
{
    Contents contents;
    RegularFileReader reader(file);
    if (!reader.open()) {
        contents.state =
            reader.problem() == RegularFileReader::Problem::NotFound ? FileState::Missing : FileState::Unusable;
        return contents;
    }
    contents.size = reader.size();
    if (std::optional<QByteArray> bytes = reader.readAll(kFileSizeLimit)) {
        contents.bytes = std::move(*bytes);
        contents.state = FileState::Read;
    } else if (reader.problem() == RegularFileReader::Problem::TooBig) {
        // It may have grown past the limit while it was read.
        contents.size = qMax(contents.size, kFileSizeLimit + 1);
        contents.state = FileState::TooLarge;
    }
    return contents;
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

// A write that is killed between giving its temporary file a name and
// renaming it over the file leaves "<name>.XXXXXX" beside the file (six ASCII
// letters, as QSaveFile names it; beside a link's target when the file is a
// link). Only such regular files of this user, with no other link, go, and
// only when they are old enough that no write can still be under way.
void PrivateProfile::removeStaleTemporaries(const QString &file)
{
    const QFileInfo info(file);
    const QString target = info.canonicalFilePath();
    const QFileInfo written(target.isEmpty() ? info.absoluteFilePath() : target);
    const QByteArray prefix = QFile::encodeName(written.fileName()) + '.';
    FolderEntries entries(written.absolutePath());
    if (!entries.isOpen())
        return;
    QList<QByteArray> names;
    while (const dirent *entry = entries.next()) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            names.append(QByteArray(entry->d_name));
    }
    for (const QByteArray &name : std::as_const(names)) {
        if (isStaleTemporary(name, prefix, entries.descriptor()))
            ::unlinkat(entries.descriptor(), name.constData(), 0);
    }
}

bool PrivateProfile::isStaleTemporary(const QByteArray &name, const QByteArray &prefix, int folder)
{
    constexpr int kRandomPart = 6;
    if (name.size() != prefix.size() + kRandomPart || !name.startsWith(prefix))
        return false;
    for (const char c : name.mid(prefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1
           && ::time(nullptr) - status.st_mtime >= kStaleTemporaryAge;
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

// Sizes in megabytes, rounded up to hundredths: a file just over the limit
// does not read as one at the limit.
void PrivateProfile::failTooLarge(const QString &file, qint64 size)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto megabytes = [&](qint64 bytes) {
        return russian.toString(std::ceil(double(bytes) * 100 / (1024 * 1024)) / 100, 'g', 15);
    };
    throw AppError(QStringLiteral("Файл настроек %1 не записан: его размер — %2 МБ, а файл настроек не бывает "
                                  "больше %3 МБ. Программа такой файл не читает и не меняет; чтобы она снова "
                                  "запоминала последнюю папку, удалите или переименуйте его.")
                       .arg(QFileInfo(file).absoluteFilePath(), megabytes(size), megabytes(kFileSizeLimit)));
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
