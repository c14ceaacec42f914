/*
 * Has the openssl command write a key and a self-signed certificate, then loads both into a TLS
 * configuration. make() has to succeed first, as it sets the paths that serverConfiguration()
 * reads from.
 */
#include "TestCertificate.h"

#include "FixtureFiles.h"

#include <QDir>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>

bool TestCertificate::make(const QString &folder)
{
    if (!QSslSocket::supportsSsl() || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return false;
    m_keyPath = QDir(folder).filePath(QStringLiteral("key.pem"));
    m_certificatePath = QDir(folder).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    // With -nodes the key is stored without a pass phrase, so it can be loaded without asking for
    // one. Clients compare the address they connect to with subjectAltName, hence the IP entry
    // beside the CN.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), m_keyPath, QStringLiteral("-out"), m_certificatePath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

QSslConfiguration TestCertificate::serverConfiguration() const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(FixtureFiles::read(m_certificatePath)));
    // QSslKey has to be told the algorithm; Ec matches the "-newkey ec" above.
    tls.setPrivateKey(QSslKey(FixtureFiles::read(m_keyPath), QSsl::Ec));
    return tls;
}
