#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// A temporary folder of extracts for the search tests.
class SearchFixture
{
public:
    SearchFixture() : m_dir(QDir::tempPath() + QStringLiteral("/norvalis-search-XXXXXX"))
    {
        // Others may enter it: a test that reads as another user needs to.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name = {}) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + name;
    }

    // Writes a file (a name ending in "/" makes a folder); returns its path.
    QString make(const QString &name, const QByteArray &bytes = "<a/>\n") const
    {
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path(name));
            return path(name);
        }
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path(name);
    }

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

// Reads files as another user while it lives, when the test runs as root (who
// may read anything): files without read permission are then unreadable.
class OtherUser
{
public:
    OtherUser() : m_switched(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~OtherUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot switch back to root");
    }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched;
};
