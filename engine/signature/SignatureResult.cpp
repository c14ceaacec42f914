/*
 * Turns the fields of a signature check into Russian text. summary() joins the pieces that the
 * other methods make, leaving out those whose fields are empty; nothing here changes the result.
 */
#include "engine/signature/SignatureResult.h"

#include <QStringList>

QString SignatureResult::signerName() const
{
    if (!surname.isEmpty() && !givenName.isEmpty())
        return surname + QLatin1Char(' ') + givenName;
    // Reached when either part of a person's name is missing; the surname alone serves only if
    // there is no common name.
    return commonName.isEmpty() ? surname : commonName;
}

QString SignatureResult::dateText(const QDateTime &utc)
{
    // Converted to UTC first, so the printed day does not depend on the time zone the value
    // carries.
    return utc.toUTC().toString(QStringLiteral("dd.MM.yyyy"));
}

QString SignatureResult::timeText(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" UTC");
}

QString SignatureResult::statusText() const
{
    switch (status) {
    case Status::Verified:
        return QStringLiteral("Подпись верна");
    case Status::Mismatch:
        return QStringLiteral("Подпись не соответствует документу");
    case Status::NotTrusted:
        return QStringLiteral("Документ соответствует подписи, но подписавший не подтверждён");
    case Status::NoSignature:
        return QStringLiteral("Электронная подпись не найдена");
    case Status::CannotCheck:
        return QStringLiteral("Подпись не удалось проверить");
    }
    return QString();
}

QString SignatureResult::chainText() const
{
    // Without a signing time the chain was checked for the present moment, and the text has to say
    // so.
    if (chainChecked && signingTime.isValid())
        return QStringLiteral("цепочка сертификатов проверена на момент подписания");
    if (chainChecked)
        return QStringLiteral("цепочка сертификатов проверена на текущий момент: время подписания "
                              "в подписи не указано");
    return QStringLiteral("цепочка сертификатов не проверена");
}

QString SignatureResult::summary() const
{
    QStringList parts{statusText()};
    if (!reason.isEmpty())
        parts.append(reason);
    // Depends on the serial number alone, so the signer, signing time and validity period are left
    // out when it is empty, even if other fields are set.
    if (hasCertificate()) {
        // Only a confirmed certificate tells who signed.
        QString signer =
            (status == Status::Verified ? QStringLiteral("подписал: ") : QStringLiteral("сертификат выдан на имя: "))
            + signerName();
        // An organisation's certificate may carry the same text as its name and its organisation;
        // it is then printed once.
        if (!organisation.isEmpty() && organisation != signerName())
            signer += QStringLiteral(", ") + organisation;
        parts.append(signer);
        if (signingTime.isValid())
            parts.append(QStringLiteral("подписано ") + timeText(signingTime));
        parts.append(QStringLiteral("сертификат %1, действителен с %2 по %3")
                         .arg(serialNumber, dateText(validFrom), dateText(validTo)));
    }
    // Other outcomes omit the chain text, even when chainChecked is set.
    if (status == Status::Verified)
        parts.append(chainText());
    return parts.join(QStringLiteral("; "));
}
