#pragma once

#include <QByteArray>
#include <QString>

// Fetches one http/https address with libcurl: bounded connect and total time,
// a few redirects within the same site, certificate verification always on.
class HttpFetcher
{
public:
    struct Result
    {
        QByteArray bytes;
        QString error; // in Russian, with curl's own words; empty on success
        // The server could not be reached at all (name, connection, timeout):
        // asking it again during the same render is pointless.
        bool serverUnreachable = false;
        bool ok() const { return error.isEmpty(); }
    };

    // caBundle: PEM certificates to trust instead of curl's default bundle;
    // empty: the default.
    HttpFetcher(int connectTimeoutMs, int transferTimeoutMs, QByteArray caBundle);

    Result fetch(const QByteArray &url) const;

private:
    int m_connectTimeoutMs;
    int m_transferTimeoutMs;
    QByteArray m_caBundle;
};
