#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Reads a file named from outside the program (an extract, a stylesheet or
// one of its parts, a certificate file) only when it is a regular file. A
// FIFO or a device can block open() or read() forever, or never end: such a
// file is refused before a byte of it is read, opening never waits, and
// reading stops at a limit whatever size the file reports.
class RegularFileReader
{
public:
    enum class Problem { None, NotFound, NoPermission, Folder, NotRegularFile, TooBig, ReadFailed };

    explicit RegularFileReader(QString path);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    // The file and everything read from it after open() are the same, even if
    // the name is pointed elsewhere meanwhile.
    bool open();
    bool isOpen() const { return m_handle >= 0; }
    const QString &fileName() const { return m_path; }

    // As the open file said when it was opened.
    qint64 size() const { return m_size; }
    QDateTime lastModified() const { return m_modified; }

    // At most maxSize bytes from the current position: 0 at the end, -1 on failure.
    qint64 read(char *data, qint64 maxSize);
    // Empty at the end and on failure (problem() tells which).
    QByteArray read(qint64 maxSize);
    bool seek(qint64 offset);
    // The rest of the file, if it holds no more than maxBytes: a file that
    // claims to be bigger, or grows past the limit while it is read, is refused.
    std::optional<QByteArray> readAll(qint64 maxBytes);

    Problem problem() const { return m_problem; }
    // What the system said about the last failure.
    QString errorString() const;
    // The problem in Russian, naming the file: "файл … не найден",
    // "… — именованный канал (FIFO), а не обычный файл".
    QString problemText() const;

    // open() and readAll() in one; on failure nullopt, with *problemText set.
    static std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes, QString *problemText);

private:
    bool refuse(Problem problem, int error = 0);
    bool refuseUnlessRegular(unsigned fileType);
    void close();

    QString m_path;
    int m_handle = -1;
    qint64 m_size = 0;
    QDateTime m_modified;
    Problem m_problem = Problem::None;
    int m_error = 0;
    QString m_kind;     // for NotRegularFile: what the file is instead
    qint64 m_limit = 0; // for TooBig
};
