#pragma once

#include "platform/signature/SignatureResult.h"

#include <QString>
#include <QStringList>

// The stamp that the registry's print forms put on a signed extract's pages,
// followed by what our own check found.
class SignatureStamp
{
public:
    // "ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ", "Сертификат: …", "Владелец: …",
    // "Действителен: с … по …", then the check's outcome; empty without a signature.
    static QStringList lines(const SignatureResult &result);
    // The same as a bordered block of HTML for a rendered page; empty without a signature.
    static QString html(const SignatureResult &result);
};
