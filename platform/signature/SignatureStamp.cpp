/*
 * Builds the stamp for a checked signature in two forms, plain lines and an HTML block. Both take
 * the certificate lines and the check line from the same helpers, so these texts stay alike; the
 * heading is written out separately in each form and has to be changed in both.
 */
#include "platform/signature/SignatureStamp.h"

namespace {

QStringList certificateLines(const SignatureResult &result)
{
    QStringList lines;
    // Without a certificate the stamp goes from its heading straight to the check line.
    if (!result.hasCertificate())
        return lines;
    lines.append(QStringLiteral("Сертификат: ") + result.serialNumber);
    lines.append(QStringLiteral("Владелец: ") + result.signerName());
    lines.append(QStringLiteral("Действителен: с %1 по %2")
                     .arg(SignatureResult::dateText(result.validFrom), SignatureResult::dateText(result.validTo)));
    return lines;
}

// Puts the status first, then the reason in brackets if there is one. The chain text follows after
// a semicolon only for a verified signature.
QString checkLine(const SignatureResult &result)
{
    QString line = QStringLiteral("Проверка: ") + result.statusText();
    if (!result.reason.isEmpty())
        line += QStringLiteral(" (") + result.reason + QLatin1Char(')');
    if (result.status == SignatureResult::Status::Verified)
        line += QStringLiteral("; ") + result.chainText();
    return line;
}

} // namespace

QStringList SignatureStamp::lines(const SignatureResult &result)
{
    if (result.status == SignatureResult::Status::NoSignature)
        return QStringList();
    QStringList lines{QStringLiteral("ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ")};
    lines += certificateLines(result);
    lines.append(checkLine(result));
    return lines;
}

QString SignatureStamp::html(const SignatureResult &result)
{
    if (result.status == SignatureResult::Status::NoSignature)
        return QString();
    // Every status other than Verified that gets this far is drawn in the second colour, not just
    // a failed check.
    const bool verified = result.status == SignatureResult::Status::Verified;
    const QString colour = verified ? QStringLiteral("#1f3f99") : QStringLiteral("#b00020");
    // The placeholder occurs twice and one arg call fills both, so border and text share the
    // colour.
    QString html = QStringLiteral("<div class=\"norvalis-signature-stamp\" style=\"display:inline-block;"
                                  "border:2px solid %1;border-radius:6px;padding:4px 10px;margin:8px 0;"
                                  "color:%1;font:10pt sans-serif;page-break-inside:avoid\">\n")
                       .arg(colour);
    html += QStringLiteral("<div style=\"font-weight:bold;text-align:center\">ДОКУМЕНТ ПОДПИСАН<br>"
                           "ЭЛЕКТРОННОЙ ПОДПИСЬЮ</div>\n");
    // Values such as the owner's name are escaped, so "A & B" or a "<" shows as text and cannot
    // break the page's markup.
    for (const QString &line : certificateLines(result))
        html += QStringLiteral("<div>") + line.toHtmlEscaped() + QStringLiteral("</div>\n");
    // The last literal closes two blocks, the check line's own and the bordered one opened at the
    // top.
    html += QStringLiteral("<div class=\"norvalis-signature-check\" style=\"margin-top:3px;font-size:9pt\">")
            + checkLine(result).toHtmlEscaped() + QStringLiteral("</div>\n</div>\n");
    return html;
}
