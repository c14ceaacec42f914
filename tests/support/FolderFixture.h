#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>

// A temporary folder with helpers to lay out files and subfolders in it.
// A relative name ending in "/" stands for a folder.
class FolderFixture
{
public:
    explicit FolderFixture(const QString &parent = QDir::tempPath())
        : m_dir(parent + QStringLiteral("/norvalis-test-XXXXXX"))
    {
        // Others may enter it: a test that reads as another user needs to.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &relative = {}) const
    {
        const QString root = QDir::cleanPath(m_dir.path());
        return relative.isEmpty() ? root : QDir::cleanPath(root + QLatin1Char('/') + relative);
    }

    // Writes a file (a name ending in "/" makes a folder); returns its path.
    QString make(const QString &relative, const QByteArray &content = "<a/>\n") const
    {
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path(relative));
            return path(relative);
        }
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path(relative);
    }

    void makeAll(const QStringList &relatives) const
    {
        for (const QString &relative : relatives)
            make(relative);
    }

    bool remove(const QString &relative) const
    {
        const QFileInfo info(path(relative));
        return info.isDir() ? QDir(info.filePath()).removeRecursively() : QFile::remove(info.filePath());
    }

    bool rename(const QString &from, const QString &to) const { return QDir().rename(path(from), path(to)); }

    // The names of the folder's entries in the order the file system yields them.
    QStringList namesInFolderOrder() const
    {
        QStringList names;
        if (DIR *dir = ::opendir(QFile::encodeName(m_dir.path()).constData())) {
            while (const dirent *item = ::readdir(dir)) {
                const QString name = QFile::decodeName(item->d_name);
                if (name != QLatin1String(".") && name != QLatin1String(".."))
                    names.append(name);
            }
            ::closedir(dir);
        }
        return names;
    }

private:
    QTemporaryDir m_dir;
};
