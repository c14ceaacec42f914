#pragma once

#include "engine/signature/SignatureResult.h"

#include <QByteArray>
#include <QString>

// Checks a document against its detached CMS signature (GOST R 34.10-2001 and
// 2012) in-process with OpenSSL and the GOST engine. The signer is confirmed
// only by a chain from the signer's certificate to a CA certificate of the CA
// file, built with the certificates the signature carries; without a CA file
// a signature that matches the document leaves the signer not confirmed.
class SignatureVerifier
{
public:
    SignatureVerifier();

    // The GOST engine to load; GostEngine::defaultPath() unless set.
    void setEnginePath(const QString &path) { m_enginePath = path; }
    QString enginePath() const { return m_enginePath; }
    // PEM file of the CA certificates (root and intermediate) trusted to confirm
    // signers, at the signing time; the signature's own certificates fill in
    // the intermediates it lacks.
    void setCaFile(const QString &path) { m_caFile = path; }
    QString caFile() const { return m_caFile; }

    // The document's signature beside it (SignatureLocator); NoSignature when none.
    SignatureResult verifyFile(const QString &xmlPath) const;
    // signaturePath as found beside it; empty: NoSignature.
    SignatureResult verifyFile(const QString &xmlPath, const QString &signaturePath) const;
    // A document and its signature held in memory (entries of a ZIP).
    SignatureResult verifyData(const QByteArray &document, const QByteArray &signature) const;

    // Signature files are a few kilobytes; anything much larger is not one.
    static constexpr qint64 maxSignatureBytes = 4 * 1024 * 1024;

private:
    // document is an OpenSSL BIO over the document's bytes.
    SignatureResult verify(void *document, const QByteArray &signature) const;

    QString m_enginePath;
    QString m_caFile;
};
