#pragma once

#include <QByteArray>
#include <QString>

// One entry of a ZIP archive as its central directory describes it.
struct ZipEntry
{
    qint64 index = -1;
    QString name;       // decoded: UTF-8 when flagged or plainly UTF-8, CP866 otherwise
    QByteArray rawName; // the bytes stored in the archive
    qint64 size = 0;    // declared unpacked size
    qint64 compressedSize = 0;
    bool directory = false;
    bool encrypted = false;
    bool symlink = false;

    // By name: an extract, a detached signature, a ZIP inside the ZIP.
    bool isXml() const { return !directory && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive); }
    bool isSignature() const { return !directory && name.endsWith(QLatin1String(".sig"), Qt::CaseInsensitive); }
    bool isZip() const { return !directory && name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive); }
};
