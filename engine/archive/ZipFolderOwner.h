#pragma once

#include <QString>

#include <memory>

class QLockFile;

// A running program's claim on the folders it unpacks ZIPs into under a
// temporary folder that the window and the companion commands share, so that
// a program starting later removes only what a program that has ended left
// behind. The folders are named "norvalis-zip-<mark>-XXXXXX"; while the owner
// lives it holds the lock file "norvalis-zip-<mark>.lock" (QLockFile: the
// process id, and a lock on the open file that the system drops when the
// process ends, however it ends). Folders "norvalis-zip-XXXXXX" without a mark
// come from earlier versions, which held "norvalis-zip.lock" while they ran.
class ZipFolderOwner
{
public:
    // Takes a fresh mark and its lock; the folder is made when missing.
    explicit ZipFolderOwner(const QString &temporaryFolder);
    // Lets the lock go; the folders stay (removeFolders() first).
    ~ZipFolderOwner();
    ZipFolderOwner(const ZipFolderOwner &) = delete;
    ZipFolderOwner &operator=(const ZipFolderOwner &) = delete;

    // Whether the lock is held: without it the folders count as abandoned.
    bool isValid() const;
    QString temporaryFolder() const { return m_temporaryFolder; }
    // "norvalis-zip-<mark>-": how every folder of this owner's name starts.
    QString folderNameStart() const { return m_nameStart; }
    QString lockFile() const;

    // Removes every folder of this owner; false when one could not be removed.
    bool removeFolders() const;
    // The same for any owner, from the parts above: safe to call with copies
    // of them while the owner object itself is going away.
    static bool removeFolders(const QString &temporaryFolder, const QString &folderNameStart);

    // Removes the folders, and the lock files, of the owners that have ended;
    // those of running programs, this one's included, stay.
    static void removeAbandoned(const QString &temporaryFolder);

private:
    QString m_temporaryFolder;
    QString m_nameStart;
    std::unique_ptr<QLockFile> m_lock;
};
