/*
 * Builds the PEM certificate bundle for fetches that need an extra CA file. systemBundlePaths
 * lists candidate files, and combined takes the first of the paths given to it that yields any
 * bytes and puts the user's file after it. The user's file is checked first, so a bad one ends the
 * call before a system bundle is read.
 */
#include "engine/render/CaBundle.h"

#include "core/RegularFileReader.h"
#include "engine/render/CurlLibrary.h"

namespace {

const qint64 maxBundleBytes = 16LL * 1024 * 1024;

// A failed read and an empty file both come back as an empty array; only problem tells them apart.
QByteArray readSmallFile(const QString &path, QString *problem = nullptr)
{
    return RegularFileReader::readFile(path, maxBundleBytes, problem).value_or(QByteArray());
}

void appendPem(QByteArray &bundle, const QByteArray &pem)
{
    // Without this newline, a bundle whose last line is unterminated would run its END marker into
    // the next BEGIN marker.
    if (!bundle.isEmpty() && !bundle.endsWith('\n'))
        bundle += '\n';
    bundle += pem;
}

} // namespace

QStringList CaBundle::systemBundlePaths()
{
    QStringList paths;
    if (const CurlLibrary *curl = CurlLibrary::get()) {
        if (const curl_version_info_data *info = curl->version_info(CURLVERSION_NOW); info && info->cainfo)
            paths << QString::fromLocal8Bit(info->cainfo);
    }
    paths << QStringLiteral("/etc/ssl/certs/ca-certificates.crt") << QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt")
          << QStringLiteral("/etc/ssl/ca-bundle.pem") << QStringLiteral("/etc/ssl/cert.pem");
    // Keeps the first occurrence, so a path reported by curl that is also in the fixed list stays
    // in front.
    paths.removeDuplicates();
    return paths;
}

QByteArray CaBundle::combined(const QStringList &systemPaths, const QString &extraFile, QString *error)
{
    QString problem;
    const QByteArray extra = readSmallFile(extraFile, &problem);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("файл сертификатов не прочитан: %1").arg(problem);
        return {};
    }
    if (!extra.contains("-----BEGIN CERTIFICATE-----")) {
        *error = QStringLiteral("файл сертификатов %1 не читается или не содержит сертификатов в формате PEM")
                     .arg(extraFile);
        return {};
    }
    QByteArray bundle;
    for (const QString &path : systemPaths) {
        bundle = readSmallFile(path);
        if (!bundle.isEmpty())
            break;
    }
    // When no system path could be read, bundle is still empty here and the result is the extra
    // file alone.
    appendPem(bundle, extra);
    return bundle;
}
