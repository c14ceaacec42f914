/*
 * Checks how a finished SignatureResult is put into words and HTML, without verifying a signature:
 * the results are filled in by hand. signedBy() supplies the certificate's details, and each test
 * then sets the status, the reason and chainChecked as its case needs. The plain lines are
 * compared whole for the main outcomes, while the HTML is searched for fragments that must or must
 * not be there. What matters most is that the registry's wording and look appear for a verified
 * signer only.
 */
#include "engine/signature/SignatureStamp.h"

#include <QTest>

using Status = SignatureResult::Status;
// Lets the status travel through the QtTest data table, in addColumn and QFETCH.
Q_DECLARE_METATYPE(SignatureResult::Status)

namespace {

// A result with its certificate fields and signing time filled in. reason and chainChecked keep
// their defaults, so callers set them to fit the status. The name and the organisation are equal
// on purpose here: the expected owner line shows the name once. 09:00 UTC falls on the same
// calendar day from UTC-9 to UTC+14, which keeps the expected dates steady.
SignatureResult signedBy(Status status)
{
    SignatureResult result;
    result.status = status;
    result.commonName = QStringLiteral("ПУБЛИЧНО-ПРАВОВАЯ КОМПАНИЯ \"РОСКАДАСТР\"");
    result.organisation = result.commonName;
    result.serialNumber = QStringLiteral("83997148184797998005552191040001978443");
    result.validFrom = QDateTime(QDate(2025, 12, 24), QTime(9, 0), Qt::UTC);
    result.validTo = QDateTime(QDate(2027, 3, 19), QTime(9, 0), Qt::UTC);
    result.signingTime = QDateTime(QDate(2026, 1, 15), QTime(8, 30), Qt::UTC);
    return result;
}

} // namespace

class SignatureStampTest : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void html();
    void personOwner();
};

void SignatureStampTest::lines_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("signingTimeKnown");
    QTest::addColumn<QStringList>("lines");

    // The registry's own stamp, line by line, then our check: only for a
    // signer confirmed by a chain to a trusted CA.
    const QStringList registry{
        "ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ", "Сертификат: 83997148184797998005552191040001978443",
        "Владелец: ПУБЛИЧНО-ПРАВОВАЯ КОМПАНИЯ \"РОСКАДАСТР\"", "Действителен: с 24.12.2025 по 19.03.2027"};
    // Any other outcome: our notice, whom the certificate names told as not confirmed.
    const QString certificate = QStringLiteral("Сертификат в подписи (не подтверждён): № "
                                               "83997148184797998005552191040001978443 на имя «ПУБЛИЧНО-ПРАВОВАЯ "
                                               "КОМПАНИЯ \"РОСКАДАСТР\"», срок с 24.12.2025 по 19.03.2027");
    QTest::newRow("verified") << Status::Verified << "" << true
                              << registry
                                     + QStringList{"Проверка: Подпись верна; цепочка сертификатов проверена на "
                                                   "момент подписания"};
    // Differs from the row above in the last line only: with no signing time the chain counts as
    // checked for the present moment, and the stamp has to say so.
    QTest::newRow("verified, signing time unknown")
        << Status::Verified << "" << false
        << registry
               + QStringList{"Проверка: Подпись верна; цепочка сертификатов проверена на текущий момент: время "
                             "подписания в подписи не указано"};
    QTest::newRow("signer not confirmed")
        << Status::NotTrusted << "файл сертификатов удостоверяющих центров не указан" << true
        << QStringList{"Электронная подпись: подписавший не подтверждён",
                       "Проверка: Документ соответствует подписи, но подписавший не подтверждён (файл сертификатов "
                       "удостоверяющих центров не указан)",
                       certificate};
    // The three outcomes that are not verified share one form: a heading, the check with its
    // reason in brackets, then the unconfirmed certificate.
    QTest::newRow("changed") << Status::Mismatch << "документ изменён после подписания" << true
                             << QStringList{"Электронная подпись: документ не соответствует подписи",
                                            "Проверка: Подпись не соответствует документу (документ изменён после "
                                            "подписания)",
                                            certificate};
    QTest::newRow("engine missing") << Status::CannotCheck << "модуль ГОСТ не найден" << true
                                    << QStringList{"Электронная подпись не проверена",
                                                   "Проверка: Подпись не удалось проверить (модуль ГОСТ не найден)",
                                                   certificate};
}

void SignatureStampTest::lines()
{
    QFETCH(Status, status);
    QFETCH(QString, reason);
    QFETCH(bool, signingTimeKnown);
    QFETCH(QStringList, lines);
    SignatureResult result = signedBy(status);
    result.reason = reason;
    // Keeps the hand-made result consistent: in this table the chain counts as checked for the
    // verified rows alone.
    result.chainChecked = status == Status::Verified;
    if (!signingTimeKnown)
        result.signingTime = QDateTime();
    // Compares the whole list, so a missing, extra or reordered line fails as well as a wrong
    // word.
    QCOMPARE(SignatureStamp::lines(result), lines);
}

void SignatureStampTest::html()
{
    SignatureResult confirmed = signedBy(Status::Verified);
    confirmed.chainChecked = true;
    const QString verified = SignatureStamp::html(confirmed);
    // The heading is a single line in lines() but is broken in two in the HTML.
    QVERIFY(verified.contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН<br>ЭЛЕКТРОННОЙ ПОДПИСЬЮ")));
    // The quotes in the owner's name must arrive as entities, and each line sits in its own div.
    QVERIFY(
        verified.contains(QStringLiteral("<div>Владелец: ПУБЛИЧНО-ПРАВОВАЯ КОМПАНИЯ &quot;РОСКАДАСТР&quot;</div>")));
    QVERIFY(verified.contains(QStringLiteral("<div>Действителен: с 24.12.2025 по 19.03.2027</div>")));
    QVERIFY(verified.contains(QStringLiteral("#1f3f99")));

    // A signer not confirmed gets nothing that looks like the registry's
    // stamp: neither its words nor its frame and colour.
    SignatureResult unconfirmed = signedBy(Status::NotTrusted);
    unconfirmed.reason = QStringLiteral("подписано алгоритмом RSA, а не ГОСТ Р 34.10-2001 или 2012");
    const QString notice = SignatureStamp::html(unconfirmed);
    QVERIFY(notice.contains(QStringLiteral("Электронная подпись: подписавший не подтверждён")));
    QVERIFY(notice.contains(QStringLiteral("подписано алгоритмом RSA")));
    QVERIFY(notice.contains(QStringLiteral("dashed")));
    // The colour searched for here is the one required of the verified stamp above, so the two
    // checks must be changed together. The message names the fragment that was found.
    for (const QString &registry :
         {QStringLiteral("ДОКУМЕНТ ПОДПИСАН"), QStringLiteral("ЭЛЕКТРОННОЙ ПОДПИСЬЮ"), QStringLiteral("Владелец:"),
          QStringLiteral("#1f3f99"), QStringLiteral("border-radius"), QStringLiteral("norvalis-signature-stamp")})
        QVERIFY2(!notice.contains(registry), qPrintable(registry));

    SignatureResult changed = signedBy(Status::Mismatch);
    // The reason is plain text to the stamp: markup in it must come out escaped, to be shown and
    // not run.
    changed.reason = QStringLiteral("<script>alert(1)</script>");
    const QString mismatch = SignatureStamp::html(changed);
    QVERIFY(!mismatch.contains(QStringLiteral("<script>")));
    QVERIFY(mismatch.contains(QStringLiteral("&lt;script&gt;")));
    QVERIFY(mismatch.contains(QStringLiteral("#b00020")));
    QVERIFY(!mismatch.contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН")));

    // A signature that could not be read still gets the notice, without the
    // certificate's line; no signature, nothing.
    SignatureResult unreadable;
    // Nothing but status and reason is set, so two lines are expected instead of three.
    unreadable.status = Status::CannotCheck;
    unreadable.reason = QStringLiteral("файл подписи пуст");
    QCOMPARE(SignatureStamp::lines(unreadable),
             (QStringList{"Электронная подпись не проверена",
                          "Проверка: Подпись не удалось проверить (файл подписи пуст)"}));
    // A default-constructed result stands for a document without a signature and must give an
    // empty list and an empty string.
    QCOMPARE(SignatureStamp::lines(SignatureResult()), QStringList());
    QCOMPARE(SignatureStamp::html(SignatureResult()), QString());
}

// When the certificate names a person, the surname and given name take the place of the
// organisation in the owner line. That line is at index 2, after the heading and the certificate
// number.
void SignatureStampTest::personOwner()
{
    SignatureResult result = signedBy(Status::Verified);
    result.chainChecked = true;
    result.surname = QStringLiteral("Шибаева");
    result.givenName = QStringLiteral("Анна Сергеевна");
    QCOMPARE(SignatureStamp::lines(result).at(2), QStringLiteral("Владелец: Шибаева Анна Сергеевна"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SignatureStampTest)
#include "tst_signaturestamp.moc"
