#pragma once

#include <QDateTime>
#include <QString>

// What checking a document's detached signature found.
class SignatureResult
{
public:
    enum class Status {
        Verified,    // the document is the one signed, with GOST R 34.10, by a certificate that
                     // chains to a CA of the CA file, valid at the signing time
        Mismatch,    // the document was changed after signing, or the signature is broken
        NotTrusted,  // the document is the one signed, but who signed is not confirmed: no CA
                     // file, no chain to it, or not a GOST algorithm; reason says why
        NoSignature, // no signature lies beside the document
        CannotCheck, // the signature could not be checked; reason says why
    };

    Status status = Status::NoSignature;
    // Why: for every status but Verified, in Russian.
    QString reason;
    QString signaturePath;

    // From the signer's certificate (empty when not known).
    QString commonName;   // CN
    QString organisation; // O
    QString surname;      // SN, for a person
    QString givenName;    // G: name and patronymic, for a person
    QString serialNumber; // decimal, as the registry prints it
    QDateTime validFrom;  // UTC
    QDateTime validTo;    // UTC
    // From the signed attributes; invalid when the signature has none.
    QDateTime signingTime; // UTC

    // Whether the certificate chain was checked against CA certificates that
    // the user named (at the signing time, or now when it is not known), and passed.
    bool chainChecked = false;

    bool isVerified() const { return status == Status::Verified; }
    bool hasCertificate() const { return !serialNumber.isEmpty(); }
    // "Surname Name Patronymic" for a person's certificate, otherwise CN.
    QString signerName() const;
    // One line in Russian: the outcome and, when known, who signed (or whom the
    // certificate names, when that is not confirmed), when, the certificate's
    // number and period, whether the chain was checked.
    QString summary() const;
    // The outcome alone: "Подпись верна", "Подпись не соответствует документу"…
    QString statusText() const;
    // "цепочка сертификатов проверена…" or that it was not.
    QString chainText() const;

    static QString dateText(const QDateTime &utc);
    static QString timeText(const QDateTime &utc);
};
