#include "platform/signature/SignatureStamp.h"

#include <QTest>

using Status = SignatureResult::Status;
Q_DECLARE_METATYPE(SignatureResult::Status)

namespace {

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
    QTest::addColumn<bool>("chainChecked");
    QTest::addColumn<QString>("check");

    QTest::newRow("verified") << Status::Verified << "" << false
                              << "Проверка: Подпись верна; цепочка сертификатов не проверена";
    QTest::newRow("verified with chain") << Status::Verified << "" << true
                                         << "Проверка: Подпись верна; цепочка сертификатов проверена на момент подписания";
    QTest::newRow("changed") << Status::Mismatch << "документ изменён после подписания" << false
                             << "Проверка: Подпись не соответствует документу (документ изменён после подписания)";
    QTest::newRow("not trusted") << Status::NotTrusted << "сертификат выдан неизвестным УЦ" << false
                                 << "Проверка: Документ соответствует подписи, но сертификат не подтверждён "
                                    "(сертификат выдан неизвестным УЦ)";
    QTest::newRow("engine missing") << Status::CannotCheck << "модуль ГОСТ не найден" << false
                                    << "Проверка: Подпись не удалось проверить (модуль ГОСТ не найден)";
}

void SignatureStampTest::lines()
{
    QFETCH(Status, status);
    QFETCH(QString, reason);
    QFETCH(bool, chainChecked);
    QFETCH(QString, check);
    SignatureResult result = signedBy(status);
    result.reason = reason;
    result.chainChecked = chainChecked;
    // The registry's own stamp, line by line, then our check.
    QCOMPARE(SignatureStamp::lines(result),
             (QStringList{"ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ", "Сертификат: 83997148184797998005552191040001978443",
                          "Владелец: ПУБЛИЧНО-ПРАВОВАЯ КОМПАНИЯ \"РОСКАДАСТР\"",
                          "Действителен: с 24.12.2025 по 19.03.2027", check}));
}

void SignatureStampTest::html()
{
    const QString verified = SignatureStamp::html(signedBy(Status::Verified));
    QVERIFY(verified.contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН<br>ЭЛЕКТРОННОЙ ПОДПИСЬЮ")));
    QVERIFY(verified.contains(QStringLiteral("<div>Владелец: ПУБЛИЧНО-ПРАВОВАЯ КОМПАНИЯ &quot;РОСКАДАСТР&quot;</div>")));
    QVERIFY(verified.contains(QStringLiteral("<div>Действителен: с 24.12.2025 по 19.03.2027</div>")));
    QVERIFY(verified.contains(QStringLiteral("#1f3f99")));

    SignatureResult changed = signedBy(Status::Mismatch);
    changed.reason = QStringLiteral("<script>alert(1)</script>");
    const QString mismatch = SignatureStamp::html(changed);
    QVERIFY(!mismatch.contains(QStringLiteral("<script>")));
    QVERIFY(mismatch.contains(QStringLiteral("&lt;script&gt;")));
    QVERIFY(mismatch.contains(QStringLiteral("#b00020")));

    // A signature that could not be read still gets the stamp, without the
    // certificate's lines; no signature, no stamp.
    SignatureResult unreadable;
    unreadable.status = Status::CannotCheck;
    unreadable.reason = QStringLiteral("файл подписи пуст");
    QCOMPARE(SignatureStamp::lines(unreadable),
             (QStringList{"ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ",
                          "Проверка: Подпись не удалось проверить (файл подписи пуст)"}));
    QCOMPARE(SignatureStamp::lines(SignatureResult()), QStringList());
    QCOMPARE(SignatureStamp::html(SignatureResult()), QString());
}

void SignatureStampTest::personOwner()
{
    SignatureResult result = signedBy(Status::Verified);
    result.surname = QStringLiteral("Шибаева");
    result.givenName = QStringLiteral("Анна Сергеевна");
    QCOMPARE(SignatureStamp::lines(result).at(2), QStringLiteral("Владелец: Шибаева Анна Сергеевна"));
}

QTEST_GUILESS_MAIN(SignatureStampTest)
#include "tst_signaturestamp.moc"
