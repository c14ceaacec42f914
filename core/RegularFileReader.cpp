/*
 * Opens a path when it leads to a regular file and hands out its bytes through one descriptor.
 * open() has to succeed first: while m_handle is -1, reading and seeking fail at once. Refusals at
 * opening and an exceeded limit go through refuse(), which also closes the descriptor, whereas a
 * failed read or seek records its cause and leaves the file open. problemText() later builds the
 * message from the recorded problem, error number, kind and limit.
 */
#include "core/RegularFileReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds how far readAll() extends its buffer before a single read, so a generous limit does not
// by itself cost that much memory.
const qint64 chunkBytes = 256 * 1024;

RegularFileReader::Problem problemOf(int error)
{
    // ENOTDIR means that a part of the path before the last is no folder, so nothing can exist
    // under that name.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return RegularFileReader::Problem::NotFound;
    case EACCES:
    case EPERM:
        return RegularFileReader::Problem::NoPermission;
    case EISDIR:
        return RegularFileReader::Problem::Folder;
    default:
        return RegularFileReader::Problem::ReadFailed;
    }
}

QString kindOf(unsigned fileType)
{
    switch (fileType) {
    case S_IFIFO:
        return QStringLiteral("именованный канал (FIFO)");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("устройство");
    case S_IFSOCK:
        return QStringLiteral("сокет");
    default:
        return QStringLiteral("особый файл");
    }
}

QDateTime modificationTime(const struct stat &status)
{
    // The seconds are widened to 64 bits before the multiplication, and the nanoseconds are cut to
    // whole milliseconds: 5 s and 1,999,999 ns give 5001.
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
}

} // namespace

RegularFileReader::RegularFileReader(QString path) : m_path(std::move(path)) {}

RegularFileReader::~RegularFileReader()
{
    close();
}

bool RegularFileReader::open()
{
    close();
    m_problem = Problem::None;
    const QByteArray name = QFile::encodeName(m_path);
    // Looked at first, so that a device is not even opened (opening some has
    // effects of its own); checked again on the open file below, which is
    // what counts.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return refuse(problemOf(errno), errno);
    if (refuseUnlessRegular(status.st_mode & S_IFMT))
        return false;
    // O_NONBLOCK: a FIFO put in the file's place meanwhile opens at once
    // instead of waiting for a writer, and is refused below.
    m_handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_handle < 0)
        return refuse(problemOf(errno), errno);
    // Asks about the descriptor, not the name, so the size and time stored below belong to the
    // very file that will be read.
    if (::fstat(m_handle, &status) != 0)
        return refuse(Problem::ReadFailed, errno);
    if (refuseUnlessRegular(status.st_mode & S_IFMT))
        return false;
    m_size = status.st_size;
    m_modified = modificationTime(status);
    return true;
}

// True means refused, the reverse of refuse(), whose constant false is negated here. Expects the
// type bits alone: a full mode such as 0100644 would not equal S_IFREG (0100000).
bool RegularFileReader::refuseUnlessRegular(unsigned fileType)
{
    if (fileType == S_IFREG)
        return false;
    if (fileType == S_IFDIR)
        return !refuse(Problem::Folder);
    m_kind = kindOf(fileType);
    return !refuse(Problem::NotRegularFile);
}

// The error number arrives by value, so close() cannot overwrite it before it is stored. The
// result is false in every case, which lets open() return the call directly.
bool RegularFileReader::refuse(Problem problem, int error)
{
    close();
    m_problem = problem;
    m_error = error;
    return false;
}

void RegularFileReader::close()
{
    if (m_handle >= 0)
        ::close(m_handle);
    // With the handle back at -1 a repeated call does nothing; open(), refuse() and the destructor
    // all rely on that.
    m_handle = -1;
}

qint64 RegularFileReader::read(char *data, qint64 maxSize)
{
    if (m_handle < 0)
        return -1;
    // A signal that interrupts the call before any byte has arrived leads to another try. A short
    // count is passed on as it is, so a caller that needs a full buffer has to loop.
    for (;;) {
        const ssize_t count = ::read(m_handle, data, size_t(maxSize));
        if (count >= 0)
            return count;
        if (errno != EINTR) {
            m_problem = Problem::ReadFailed;
            m_error = errno;
            return -1;
        }
    }
}

QByteArray RegularFileReader::read(qint64 maxSize)
{
    QByteArray bytes(maxSize, Qt::Uninitialized);
    const qint64 count = read(bytes.data(), maxSize);
    // Cuts off the uninitialized tail after a short read; a failure's -1 becomes an empty array.
    bytes.truncate(count < 0 ? 0 : count);
    return bytes;
}

bool RegularFileReader::seek(qint64 offset)
{
    if (m_handle < 0)
        return false;
    if (::lseek(m_handle, off_t(offset), SEEK_SET) < 0) {
        m_problem = Problem::ReadFailed;
        m_error = errno;
        return false;
    }
    return true;
}

std::optional<QByteArray> RegularFileReader::readAll(qint64 maxBytes)
{
    // Stored before any check, because problemText() quotes it when the file turns out too big.
    m_limit = maxBytes;
    if (m_handle < 0)
        return std::nullopt;
    // Checked before the reserve() below, so the reported size cannot make it allocate more than
    // the limit.
    if (m_size > maxBytes) {
        refuse(Problem::TooBig);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(m_size);
    // Up to one byte past the limit: the size said at opening need not be true.
    while (bytes.size() <= maxBytes) {
        // With maxBytes 10 the first read asks for 11 bytes. If 10 arrive, the next asks for 1 and
        // gets 0, and the file is accepted; if 11 arrive, the loop ends and the file is refused.
        const qint64 wanted = qMin(chunkBytes, maxBytes + 1 - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + wanted);
        const qint64 count = read(bytes.data() + start, wanted);
        // The bytes gathered so far are dropped; read() has already recorded the cause.
        if (count < 0)
            return std::nullopt;
        bytes.resize(start + count);
        // Zero bytes mark the end of the file; a merely short read goes round again.
        if (count == 0)
            return bytes;
    }
    refuse(Problem::TooBig);
    return std::nullopt;
}

QString RegularFileReader::errorString() const
{
    // Zero means that the class itself turned the file down, with no system error to describe.
    return m_error ? QString::fromLocal8Bit(std::strerror(m_error)) : QString();
}

QString RegularFileReader::problemText() const
{
    switch (m_problem) {
    case Problem::None:
        return {};
    case Problem::NotFound:
        return QStringLiteral("файл %1 не найден").arg(m_path);
    case Problem::NoPermission:
        return QStringLiteral("нет прав на чтение файла %1").arg(m_path);
    case Problem::Folder:
        return QStringLiteral("%1 — папка, а не файл").arg(m_path);
    case Problem::NotRegularFile:
        return QStringLiteral("%1 — %2, а не обычный файл").arg(m_path, m_kind);
    case Problem::TooBig:
        // Smaller limits are given in bytes, since the whole-number division would show them as 0
        // megabytes.
        return m_limit >= 1024 * 1024
                   ? QStringLiteral("файл %1 слишком велик (больше %2 МБ)").arg(m_path).arg(m_limit / (1024 * 1024))
                   : QStringLiteral("файл %1 слишком велик (больше %2 байт)").arg(m_path).arg(m_limit);
    case Problem::ReadFailed:
        return QStringLiteral("файл %1 не читается: %2").arg(m_path, errorString());
    }
    return {};
}

std::optional<QByteArray> RegularFileReader::readFile(const QString &path, qint64 maxBytes, QString *problemText)
{
    RegularFileReader file(path);
    std::optional<QByteArray> bytes;
    if (file.open())
        bytes = file.readAll(maxBytes);
    // An empty file gives an empty array, not nullopt, so it does not count as a failure here. On
    // success *problemText keeps what it held.
    if (!bytes && problemText)
        *problemText = file.problemText();
    return bytes;
}
