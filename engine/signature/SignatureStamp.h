#pragma once

#include "engine/signature/SignatureResult.h"

#include <QString>
#include <QStringList>

// What a signed extract's printed pages end with. A signer confirmed by a
// chain to a trusted CA gets the stamp that the registry's print forms put
// there, followed by what our own check found; any other outcome gets a plain
// notice of our own that says so and does not look like the registry's stamp.
class SignatureStamp
{
public:
    // Verified: "ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ", "Сертификат: …",
    // "Владелец: …", "Действителен: с … по …", "Проверка: …". Otherwise:
    // "Электронная подпись: подписавший не подтверждён" (or what else was
    // found), "Проверка: …", "Сертификат в подписи (не подтверждён): …".
    // Empty without a signature.
    static QStringList lines(const SignatureResult &result);
    // The same as a block of HTML for a rendered page; empty without a signature.
    static QString html(const SignatureResult &result);
    // html() in a block that the screen hides: the strip above the document
    // tells the same there.
    static QString printOnlyHtml(const SignatureResult &result);
};
