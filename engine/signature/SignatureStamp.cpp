/*
 * Turns a verification result into text lines or an HTML block. One test, registryLook(), decides
 * between two looks: the registry's stamp for a verified signer with a certificate, and a plain
 * notice for other outcomes that have a signature. Both looks share checkLine(), and the print
 * variant only wraps what html() returns. Nothing is stored between calls.
 */
#include "engine/signature/SignatureStamp.h"

namespace {

// Builds one line from the status, the reason in brackets if there is one, and the chain
// description, which is added only to a verified result.
QString checkLine(const SignatureResult &result)
{
    QString line = QStringLiteral("Проверка: ") + result.statusText();
    if (!result.reason.isEmpty())
        line += QStringLiteral(" (") + result.reason + QLatin1Char(')');
    if (result.status == SignatureResult::Status::Verified)
        line += QStringLiteral("; ") + result.chainText();
    return line;
}

// The registry's own stamp: only for a signer confirmed by a chain to a trusted CA.
QStringList registryLines(const SignatureResult &result)
{
    // The heading has to stay first: registryHtml() writes its own heading in two rows and skips
    // this entry.
    return {QStringLiteral("ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ"),
            QStringLiteral("Сертификат: ") + result.serialNumber, QStringLiteral("Владелец: ") + result.signerName(),
            QStringLiteral("Действителен: с %1 по %2")
                .arg(SignatureResult::dateText(result.validFrom), SignatureResult::dateText(result.validTo))};
}

QString noticeHeading(const SignatureResult &result)
{
    switch (result.status) {
    case SignatureResult::Status::NotTrusted:
        return QStringLiteral("Электронная подпись: подписавший не подтверждён");
    case SignatureResult::Status::Mismatch:
        return QStringLiteral("Электронная подпись: документ не соответствует подписи");
    // Takes in the outcomes in which nothing was established, such as CannotCheck. NoSignature
    // does not get this far, since lines() and html() return before it.
    default:
        return QStringLiteral("Электронная подпись не проверена");
    }
}

// Our own notice in place of the stamp: what the check found and whom the
// certificate in the signature names, told as not confirmed.
QStringList noticeLines(const SignatureResult &result)
{
    QStringList lines{noticeHeading(result), checkLine(result)};
    // Without a certificate there is no number, name or term to show, so the notice ends after two
    // lines.
    if (result.hasCertificate()) {
        // All four values go into one arg() call, which replaces the markers in a single pass; a
        // "%1" inside a certificate's name is therefore left as it is.
        lines.append(QStringLiteral("Сертификат в подписи (не подтверждён): № %1 на имя «%2», срок с %3 по %4")
                         .arg(result.serialNumber, result.signerName(), SignatureResult::dateText(result.validFrom),
                              SignatureResult::dateText(result.validTo)));
    }
    return lines;
}

QString registryHtml(const SignatureResult &result)
{
    const QStringList lines = registryLines(result);
    QString html = QStringLiteral("<div class=\"norvalis-signature-stamp\" style=\"display:inline-block;"
                                  "border:2px solid #1f3f99;border-radius:6px;padding:4px 10px;margin:8px 0;"
                                  "color:#1f3f99;font:10pt sans-serif;page-break-inside:avoid\">\n"
                                  "<div style=\"font-weight:bold;text-align:center\">ДОКУМЕНТ ПОДПИСАН<br>"
                                  "ЭЛЕКТРОННОЙ ПОДПИСЬЮ</div>\n");
    // Starts at 1 because the heading is already in the box. The values come from the certificate,
    // so they are escaped before they enter the markup.
    for (qsizetype i = 1; i < lines.size(); ++i)
        html += QStringLiteral("<div>") + lines.at(i).toHtmlEscaped() + QStringLiteral("</div>\n");
    html += QStringLiteral("<div class=\"norvalis-signature-check\" style=\"margin-top:3px;font-size:9pt\">")
            + checkLine(result).toHtmlEscaped() + QStringLiteral("</div>\n</div>\n");
    return html;
}

// A plain dashed box of text, nothing like the registry's stamp.
QString noticeHtml(const SignatureResult &result)
{
    // Brown for a signer not confirmed, red for a mismatch, grey for the rest.
    const QString colour = result.status == SignatureResult::Status::NotTrusted ? QStringLiteral("#8a4b00")
                           : result.status == SignatureResult::Status::Mismatch ? QStringLiteral("#b00020")
                                                                                : QStringLiteral("#555555");
    const QStringList lines = noticeLines(result);
    // The marker %1 occurs twice, so the border and the text get the same colour.
    QString html = QStringLiteral("<div class=\"norvalis-signature-notice\" style=\"border:1px dashed %1;"
                                  "padding:4px 8px;margin:8px 0;color:%1;font:9pt sans-serif;"
                                  "page-break-inside:avoid\">\n<div style=\"font-weight:bold\">%2</div>\n")
                       .arg(colour, lines.first().toHtmlEscaped());
    for (qsizetype i = 1; i < lines.size(); ++i)
        html += QStringLiteral("<div>") + lines.at(i).toHtmlEscaped() + QStringLiteral("</div>\n");
    return html + QStringLiteral("</div>\n");
}

// Both conditions matter: the registry's stamp prints the serial number, owner and dates, which
// only a certificate supplies. A verified result without one falls back to the notice.
bool registryLook(const SignatureResult &result)
{
    return result.status == SignatureResult::Status::Verified && result.hasCertificate();
}

} // namespace

QStringList SignatureStamp::lines(const SignatureResult &result)
{
    if (result.status == SignatureResult::Status::NoSignature)
        return QStringList();
    // The check line is appended here for text, while registryHtml() adds it in a smaller font of
    // its own.
    if (registryLook(result))
        return registryLines(result) << checkLine(result);
    return noticeLines(result);
}

QString SignatureStamp::html(const SignatureResult &result)
{
    if (result.status == SignatureResult::Status::NoSignature)
        return QString();
    return registryLook(result) ? registryHtml(result) : noticeHtml(result);
}

QString SignatureStamp::printOnlyHtml(const SignatureResult &result)
{
    const QString stamp = html(result);
    // Keeps an unsigned document from getting an empty wrapper with a style block.
    if (stamp.isEmpty())
        return QString();
    // The style rule travels inside the block, so the page needs no stylesheet of its own. It
    // applies to screens only, which leaves the stamp visible in print.
    return QStringLiteral("<div class=\"norvalis-print-stamp\">"
                          "<style>@media screen{.norvalis-print-stamp{display:none}}</style>\n")
           + stamp + QStringLiteral("</div>\n");
}
