#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder with helpers to lay out files and subfolders in it.
// A relative name ending in "/" stands for a folder.
class FolderFixture
{
public:
    explicit FolderFixture(const QString &parent = QDir::tempPath())
        : m_dir(parent + QStringLiteral("/norvalis-shell-XXXXXX"))
    {
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &relative = {}) const
    {
        const QString root = QDir::cleanPath(m_dir.path());
        return relative.isEmpty() ? root : QDir::cleanPath(root + QLatin1Char('/') + relative);
    }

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

    bool rename(const QString &from, const QString &to) const
    {
        return QDir().rename(path(from), path(to));
    }

private:
    QTemporaryDir m_dir;
};
