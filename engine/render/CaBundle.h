#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The certificates trusted for stylesheet fetches when the user names an extra
// CA file: the system's bundle plus that file, as one PEM blob.
class CaBundle
{
public:
    // Where curl and the distributions keep the system bundle, most likely first.
    static QStringList systemBundlePaths();

    // The first readable bundle among systemPaths followed by extraFile. Empty,
    // with *error set, when extraFile cannot be read or holds no certificate.
    static QByteArray combined(const QStringList &systemPaths, const QString &extraFile, QString *error);
};
