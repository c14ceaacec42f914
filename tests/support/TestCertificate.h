#pragma once

#include <QSslConfiguration>
#include <QString>

// A self-signed certificate for 127.0.0.1, made by the openssl command, for
// a LocalHttpServer that speaks HTTPS and for the CA file that trusts it.
class TestCertificate
{
public:
    // Writes key.pem and cert.pem into folder; false when TLS or the openssl
    // command is missing or fails.
    bool make(const QString &folder);

    QString certificatePath() const { return m_certificatePath; }
    // The server side: the certificate and its key.
    QSslConfiguration serverConfiguration() const;

private:
    QString m_keyPath;
    QString m_certificatePath;
};
