/*
 * Writes a file under a temporary name and renames it over the target once it is complete. The
 * order is create, writing through file(), an optional close, then commit, which closes by itself
 * if that was not done. One flag records that a temporary file exists and has to be removed, the
 * other that its contents are finished. Every failure after creation discards the file, and so
 * does destruction without a commit.
 */
#include "engine/table/ReplacementFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// A target is protected when we may not write it, or when nobody may: the
// owner took its write bits away, which a superuser's access check ignores.
bool isProtected(const QFileInfo &info)
{
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

QString randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    // The array has 62 characters and a closing zero, so sizeof less one is 62 and the index runs
    // from 0 to 61.
    for (int i = 0; i < 8; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return suffix;
}

QString failure(const QString &target, const QString &detail)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2.").arg(target, detail);
}

// The system's error in Russian when it is a usual one, else Qt's detail.
QString reasonOf(int error, const QFile &file)
{
    const QString reason = ReplacementFile::systemReason(error);
    return reason.isEmpty() ? file.errorString() : reason;
}

} // namespace

ReplacementFile::ReplacementFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    // Renaming over a symbolic link would replace the link itself, so the file it points to
    // becomes the target.
    if (info.isSymLink())
        m_target = info.symLinkTarget();
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

QString ReplacementFile::systemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("на диске не хватает места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EFBIG:
        return QStringLiteral("файл превысил допустимый размер");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENOMEM:
        return QStringLiteral("не хватило памяти");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет такой папки");
    // Empty tells the callers to fall back to the wording of Qt or the system.
    default:
        return QString();
    }
}

bool ReplacementFile::create(QString *error)
{
    const QFileInfo info(m_target);
    if (info.isDir()) {
        *error = QStringLiteral("«%1» — папка, а не файл: таблица не записана.").arg(m_target);
        return false;
    }
    // Existence is tested first because a file that is not there also counts as not writable, and
    // new targets would be refused.
    if (info.exists() && isProtected(info)) {
        *error =
            QStringLiteral("Файл «%1» защищён от записи: таблица не записана, файл оставлен как был.").arg(m_target);
        return false;
    }
    // The temporary file goes into the target's own folder because a rename can't cross file
    // systems.
    const QDir folder = info.absoluteDir();
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_file.setFileName(folder.filePath(QStringLiteral(".%1.%2").arg(info.fileName(), randomSuffix())));
        // Created as open(2) creates a new file: 0666 less the umask.
        errno = 0;
        // NewOnly makes the open fail if the name is taken, so another file is never overwritten.
        // Only that failure, EEXIST, leads to another attempt with a new suffix.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_created = true;
            // The permissions are copied before any content is written; if that fails, the empty
            // file is removed.
            if (info.exists() && !m_file.setPermissions(info.permissions())) {
                *error = failure(m_target, reasonOf(errno, m_file));
                discard();
                return false;
            }
            return true;
        }
        const int failed = errno;
        if (failed != EEXIST) {
            *error = failure(m_target, reasonOf(failed, m_file));
            return false;
        }
    }
    *error = failure(m_target, m_file.errorString());
    return false;
}

bool ReplacementFile::close(QString *error)
{
    if (!m_created) {
        *error = failure(m_target, QStringLiteral("временный файл не создан"));
        return false;
    }
    if (m_file.isOpen()) {
        errno = 0;
        const bool flushed = m_file.flush();
        // Saved at once, since closing the file may change errno.
        const int failed = errno;
        m_file.close();
        if (!flushed || m_file.error() != QFile::NoError) {
            *error = failure(m_target, reasonOf(failed, m_file));
            discard();
            return false;
        }
    }
    // On disk before it takes the old file's place: a crash leaves one or the other.
    if (m_file.open(QIODevice::ReadOnly)) {
        ::fsync(m_file.handle());
        m_file.close();
    }
    m_closed = true;
    return true;
}

bool ReplacementFile::commit(QString *error)
{
    if (!m_closed && !close(error))
        return false;
    const QByteArray from = QFile::encodeName(m_file.fileName());
    const QByteArray to = QFile::encodeName(m_target);
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // new name exists.
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int failed = errno;
        const QString reason = systemReason(failed);
        *error = failure(m_target, reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(failed)) : reason);
        discard();
        return false;
    }
    // The temporary name is gone now, so the destructor has nothing left to remove.
    m_created = false;
    return true;
}

void ReplacementFile::discard()
{
    if (!m_created)
        return;
    m_file.close();
    m_file.remove();
    m_created = false;
    m_closed = false;
}
