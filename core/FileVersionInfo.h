#pragma once

#include <QString>
#include <QtGlobal>

// The fixed file version stored with an executable file: its version resource
// on Windows, elsewhere the version block that the build puts into it. Read
// from the file anew at every call; nothing is cached.
class FileVersionInfo
{
public:
    // The version of the file named; invalid when the file cannot be read or
    // carries none.
    static FileVersionInfo read(const QString &fileName);

    bool isValid() const { return m_valid; }
    quint32 fileVersionMS() const { return m_fileVersionMS; }
    quint32 fileVersionLS() const { return m_fileVersionLS; }

    // Major and minor number, then release and build unless majorMinorOnly:
    // decimal, joined by "."; empty when invalid.
    QString fileVersionText(bool majorMinorOnly) const;

private:
    FileVersionInfo() = default;
    FileVersionInfo(quint32 fileVersionMS, quint32 fileVersionLS);

    static FileVersionInfo readStoredBlock(const QString &fileName);
    static FileVersionInfo readResource(const QString &fileName);

    bool m_valid = false;
    quint32 m_fileVersionMS = 0;
    quint32 m_fileVersionLS = 0;
};
