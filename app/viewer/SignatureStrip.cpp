/*
 * Turns the outcome of a signature check into a coloured strip of rich text. showResult() builds
 * the text with textFor() and picks the state and colours by the result's status; setLook()
 * applies them and shows the strip, which is hidden at first and again after clear(). textFor()
 * keeps a fixed order: the verdict, the reason, the certificate, then the chain for a verified
 * signature or a hint for an unconfirmed signer. The label renders HTML, so names, serial numbers
 * and the settings path are escaped before they are joined in.
 */
#include "app/viewer/SignatureStrip.h"

#include "settings/APPConfig.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Who signed (whom the certificate names, when that is not confirmed), when,
// and the certificate; empty without a certificate.
QStringList certificateParts(const SignatureResult &result)
{
    QStringList parts;
    // With an empty list textFor() adds no certificate sentence at all.
    if (!result.hasCertificate())
        return parts;
    QString signer = (result.isVerified() ? QStringLiteral("Подписал: ") : QStringLiteral("Сертификат выдан на имя: "))
                     + escaped(result.signerName());
    // The organisation is added only when it differs from the signer's name: a certificate issued
    // to the organisation itself would otherwise name it twice.
    if (!result.organisation.isEmpty() && result.organisation != result.signerName())
        signer += QStringLiteral(", ") + escaped(result.organisation);
    parts.append(signer);
    if (result.signingTime.isValid())
        parts.append(QStringLiteral("время подписания: ") + SignatureResult::timeText(result.signingTime));
    // The three values go into one arg() call, which fills the places in a single pass, so a
    // percent sign inside a value is not taken for another place.
    parts.append(QStringLiteral("сертификат № %1, действителен с %2 по %3")
                     .arg(escaped(result.serialNumber), SignatureResult::dateText(result.validFrom),
                          SignatureResult::dateText(result.validTo)));
    return parts;
}

// How to have signers confirmed, for a signature whose signer is not.
QString confirmationHint(const SignatureResult &result, bool caFileSet, const QString &settingsFile)
{
    if (!caFileSet) {
        return QStringLiteral("Чтобы подтверждать подписавших, укажите файл корневых и промежуточных сертификатов "
                              "удостоверяющего центра Росреестра (PEM) в файле настроек %1: раздел [Signature], "
                              "ключ CAFile.")
            .arg(escaped(settingsFile));
    }
    // A CA file is set but the chain was not checked, so the hint turns from naming a file to what
    // that file must contain.
    if (!result.chainChecked) {
        return QStringLiteral("Файл сертификатов УЦ (файл настроек %1, раздел [Signature], ключ CAFile) должен "
                              "содержать корневой и промежуточные сертификаты удостоверяющего центра Росреестра.")
            .arg(escaped(settingsFile));
    }
    // With a CA file set and the chain checked, the settings need no advice, and textFor() leaves
    // the hint out.
    return QString();
}

// The settings file as the user knows it: "~/.config/Norvalis/Norvalis.ini".
QString shownSettingsFile()
{
    const QString file = GetSettingsFile();
    // The slash at the end keeps a home of /home/user from matching /home/user2/a.ini, while
    // /home/user/.config/a.ini becomes ~/.config/a.ini.
    const QString home = QDir::homePath() + QLatin1Char('/');
    return file.startsWith(home) ? QStringLiteral("~/") + file.mid(home.size()) : file;
}

// A clause as a sentence: a capital first letter and a full stop.
QString sentence(const QString &clause)
{
    if (clause.isEmpty())
        return clause;
    // Only the first letter changes, and a full stop already there is not doubled: "abc" gives
    // "Abc.", and "Abc." stays as it is.
    QString text = clause.at(0).toUpper() + clause.mid(1);
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

} // namespace

SignatureStrip::SignatureStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sigStrip"));
    // Needed for the Window colour that setLook() chooses to be painted behind the label.
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("sigStripText"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label, 1);
    hide();
}

void SignatureStrip::setLook(State state, const QColor &background, const QColor &foreground)
{
    m_state = state;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, foreground);
    setPalette(colours);
    m_label->setPalette(colours);
    show();
}

void SignatureStrip::clear()
{
    m_state = State::Hidden;
    m_label->clear();
    hide();
}

void SignatureStrip::showChecking()
{
    m_label->setText(QStringLiteral("Проверка электронной подписи…"));
    setLook(State::Checking, QColor(0xF0, 0xF0, 0xF0), QColor(0x50, 0x50, 0x50));
}

void SignatureStrip::showResult(const SignatureResult &result, bool caFileSet)
{
    // The text goes in first, as setLook() makes the strip visible.
    m_label->setText(textFor(result, caFileSet, shownSettingsFile()));
    switch (result.status) {
    case SignatureResult::Status::Verified:
        setLook(State::Verified, QColor(0xE2, 0xF2, 0xE0), QColor(0x1B, 0x4D, 0x1B));
        break;
    case SignatureResult::Status::Mismatch:
        setLook(State::Mismatch, QColor(0xC6, 0x28, 0x28), Qt::white);
        break;
    case SignatureResult::Status::NotTrusted:
        setLook(State::NotTrusted, QColor(0xFF, 0xE0, 0xB2), QColor(0x6D, 0x3B, 0x00));
        break;
    case SignatureResult::Status::NoSignature:
        setLook(State::NoSignature, QColor(0xF0, 0xF0, 0xF0), QColor(0x50, 0x50, 0x50));
        break;
    case SignatureResult::Status::CannotCheck:
        setLook(State::CannotCheck, QColor(0xFF, 0xF4, 0xC2), QColor(0x5A, 0x46, 0x00));
        break;
    }
}

QString SignatureStrip::textFor(const SignatureResult &result, bool caFileSet, const QString &settingsFile)
{
    QStringList parts;
    switch (result.status) {
    case SignatureResult::Status::Verified:
        parts.append(QStringLiteral("<b>Электронная подпись верна.</b>"));
        break;
    case SignatureResult::Status::Mismatch:
        // The reason that follows says how: changed after signing, or a damaged signature.
        parts.append(QStringLiteral("<b>Документ не соответствует электронной подписи.</b>"));
        // This general explanation stands in only when the check gave no reason of its own, so the
        // two do not appear together.
        if (result.reason.isEmpty())
            parts.append(QStringLiteral("Он изменён после подписания, или подпись повреждена."));
        break;
    case SignatureResult::Status::NotTrusted:
        parts.append(QStringLiteral("<b>Документ соответствует электронной подписи, но подписавший не подтверждён."
                                    "</b>"));
        break;
    case SignatureResult::Status::NoSignature:
        // Returns at once, so no reason, certificate or hint follows this sentence.
        return QStringLiteral("Электронная подпись не найдена: рядом с выпиской нет файла подписи (.sig).");
    case SignatureResult::Status::CannotCheck:
        parts.append(QStringLiteral("<b>Электронную подпись не удалось проверить.</b>"));
        break;
    }
    // The clause is capitalised before it is escaped, so that the letter raised is the text's own
    // first one and not the ampersand of an HTML entity.
    if (!result.reason.isEmpty() && result.status != SignatureResult::Status::Verified)
        parts.append(escaped(sentence(result.reason)));
    const QStringList certificate = certificateParts(result);
    if (!certificate.isEmpty())
        parts.append(certificate.join(QStringLiteral("; ")) + QLatin1Char('.'));
    if (result.status == SignatureResult::Status::Verified)
        parts.append(sentence(result.chainText()));
    if (result.status == SignatureResult::Status::NotTrusted) {
        const QString hint = confirmationHint(result, caFileSet, settingsFile);
        if (!hint.isEmpty())
            parts.append(hint);
    }
    return parts.join(QLatin1Char(' '));
}

QString SignatureStrip::text() const
{
    return m_label->text();
}

QColor SignatureStrip::background() const
{
    // Reads back what setLook() put in the palette; clear() does not reset it, so the last colour
    // remains while the strip is hidden.
    return palette().color(QPalette::Window);
}
