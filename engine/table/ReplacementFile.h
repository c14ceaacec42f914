#pragma once

#include <QFile>
#include <QString>

// A file written beside its target under a temporary name and renamed over it
// once complete: the target is never seen half-written, and a failure leaves
// the old file as it was. A target protected from writing is refused, not
// replaced. The new file gets the permissions of the file it replaces, or for
// a new one those that the umask leaves.
class ReplacementFile
{
public:
    explicit ReplacementFile(const QString &target);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Creates the temporary file, open for writing. False with a Russian message.
    bool create(QString *error);
    QFile &file() { return m_file; }
    QString temporaryPath() const { return m_file.fileName(); }
    // Why writing failed (errno) in Russian; empty for an error other than the usual ones.
    static QString systemReason(int error);

    // The file replaced: the one a symbolic link points to, or the name given.
    const QString &target() const { return m_target; }
    // Closes the temporary file and puts it on disk, so that a set of files
    // can be complete before any of them replaces its target. False with a
    // Russian message; the temporary file is removed.
    bool close(QString *error);
    // close() unless done, then the rename over the target. False with a
    // Russian message; the temporary file is removed.
    bool commit(QString *error);

private:
    void discard();

    QString m_target;
    QFile m_file;
    bool m_created = false;
    bool m_closed = false;
};
