#pragma once

#include <QString>
#include <QStringList>

class QTextStream;
class SignatureResult;
class SignatureVerifier;

// norvalis-verify FILE...: checks the detached signature of every extract
// named, or held in a named ZIP, and prints one line per extract.
class VerifyCommand
{
public:
    // NotConfirmed: the documents match their signatures, but some signer is
    // not confirmed by a chain to a CA of --ca-file.
    enum ExitCode { AllVerified = 0, Mismatch = 1, Error = 2, NotConfirmed = 3 };

    VerifyCommand(QTextStream &out, QTextStream &err);
    int run(const QStringList &arguments);

private:
    void verifyXml(const SignatureVerifier &verifier, const QString &path);
    void verifyZip(const SignatureVerifier &verifier, const QString &path);
    void report(const QString &name, const SignatureResult &result);
    void reportError(const QString &name, const QString &message);
    // Makes code the exit status unless a worse one is set already.
    void raise(ExitCode code);

    QTextStream &m_out;
    QTextStream &m_err;
    int m_exitCode = AllVerified;
    bool m_caFileSet = false;
};
