#pragma once

#include <QByteArray>
#include <QString>

// The real signed extract and certificates for signature tests.
class SignatureFixture
{
public:
    // A real KPT extract and its detached GOST R 34.10-2001 signature.
    static QString realXml();
    static QString realSignature();
    // Another real extract of the same source (not the one signed).
    static QString otherXml();
    // A real ZIP holding an extract and its GOST R 34.10-2012 signature.
    static QString realZip();
    static bool realDataPresent();

    static QByteArray read(const QString &path);
    static bool write(const QString &path, const QByteArray &bytes);

    enum class Certificate { SelfSigned, Signer };
    // Writes, as PEM, the certificate of the CMS signature at signaturePath:
    // the self-signed one (the CA root it carries) or the signer's.
    static bool writeCertificate(const QByteArray &signature, Certificate which, const QString &pemPath);
    // Writes a fresh self-signed certificate that has signed nothing.
    static bool writeUnrelatedCertificate(const QString &pemPath);
};
