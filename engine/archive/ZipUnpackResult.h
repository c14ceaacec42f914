#pragma once

#include <QString>
#include <QStringList>

// What unpacking one ZIP gave: the folder made for it and the files in it.
class ZipUnpackResult
{
public:
    QString archivePath;
    // The fresh folder under the temporary folder; empty when nothing was kept.
    QString folder;
    // Why the archive as a whole could not be unpacked (nothing is kept then).
    QString error;
    // Absolute paths, in archive order, inner ZIPs' files after the inner ZIP.
    QStringList extracts;
    QStringList signatures;
    QStringList files;
    // Entries left out, each with its reason.
    QStringList skipped;

    bool ok() const { return error.isEmpty(); }
    bool hasExtracts() const { return !extracts.isEmpty(); }
    // For a page in place of the extract: the error, or that the ZIP holds no
    // extract (with what was left out and why); empty when there are extracts.
    QString message() const;
};
