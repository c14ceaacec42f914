#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Detached CMS signatures made here with OpenSSL and its GOST engine: the
// forgeries that must never pass as the registry's, a chain that a CA file
// confirms, and the odd forms that real services hand out.
class SignatureMaker
{
public:
    enum class Signer {
        RsaRegistry,  // RSA, a self-signed certificate "CN=Росреестр"
        GostSelfMade, // GOST R 34.10-2012, a self-made certificate "CN=Росреестр"
        GostChain,    // GOST R 34.10-2012, issued by an intermediate CA under a root CA
    };
    enum Option {
        Plain = 0,
        NoAttributes = 1,        // no signed attributes: the document's digest is signed itself
        WithoutIntermediate = 2, // the signature carries the signer's certificate only
    };

    SignatureMaker();
    ~SignatureMaker();

    // Makes the keys and certificates, with the GOST engine at enginePath;
    // false, with error(), when that fails.
    bool make(const QString &enginePath);
    QString error() const { return m_error; }

    // The DER signature of document; empty on failure.
    QByteArray sign(Signer signer, const QByteArray &document, int options = Plain) const;

    enum class Ca { Root, RootAndIntermediate, RsaRegistry };
    // Writes the CA certificates as a PEM file for a CA file.
    bool writeCa(Ca which, const QString &pemPath) const;

    // der as Base64 lines of width characters, ended by newline; with label,
    // between "-----BEGIN label-----" and "-----END label-----".
    static QByteArray wrapped(const QByteArray &der, int width, const QByteArray &newline,
                              const QByteArray &label = QByteArray());

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
    QString m_error;
};
