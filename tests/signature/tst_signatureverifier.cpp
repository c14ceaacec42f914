/*
 * Runs the verifier end to end, from finding the signature file beside a document to the status,
 * reason and summary it reports. Two sources feed it: a real signed extract, whose tests are
 * skipped where the data is absent, and signatures made on the spot by m_maker, whose keys
 * initTestCase() creates once. init() gives each test function and data row a fresh folder, and
 * path() names files inside it, so rows cannot see each other's documents or CA files. The last
 * tests cover the choice of the engine's path and the cache that shares one check between callers.
 */
#include "SignatureFixture.h"
#include "SignatureMaker.h"

#include "engine/archive/ZipArchive.h"
#include "engine/signature/GostEngine.h"
#include "engine/signature/SignatureLocator.h"
#include "engine/signature/SignatureResultCache.h"
#include "engine/signature/SignatureVerifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

using Status = SignatureResult::Status;
// Both enums are column types in the data tables below, which QtTest can store only as declared
// metatypes.
Q_DECLARE_METATYPE(SignatureResult::Status)
Q_DECLARE_METATYPE(SignatureMaker::Signer)

class SignatureVerifierTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void locate_data();
    void locate();
    void matchAmongEntries();
    void noSignatureBeside();
    void documents_data();
    void documents();
    void certificateDetails();
    void chain_data();
    void chain();
    void madeSignatures_data();
    void madeSignatures();
    void enginePath();
    void resultsKeptUntilAFileChanges();

private:
    // Valid only after init(), and for the current test or row: the next init() replaces the
    // folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made once and shared by the rows, since only the signatures differ from row to row, not the
    // keys.
    SignatureMaker m_maker;
};

// QtTest runs this once before the other tests and does not go on to them if it fails. A working
// GOST engine at the default path is therefore needed for the whole class.
void SignatureVerifierTest::initTestCase()
{
    QVERIFY2(m_maker.make(GostEngine::defaultPath()), qPrintable(m_maker.error()));
}

// Assigning the new folder destroys the previous QTemporaryDir, which removes its files.
void SignatureVerifierTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SignatureVerifierTest::locate_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found");

    QTest::newRow(".xml.sig") << "doc.xml" << QStringList{"doc.xml.sig"} << "doc.xml.sig";
    QTest::newRow("_xml.sig") << "doc.xml" << QStringList{"doc_xml.sig"} << "doc_xml.sig";
    // The present files are listed in the opposite order to the expected preference, so the order
    // of creation cannot explain the result.
    QTest::newRow("both: .xml.sig first") << "doc.xml" << QStringList{"doc_xml.sig", "doc.xml.sig"} << "doc.xml.sig";
    QTest::newRow("upper-case .SIG") << "doc.xml" << QStringList{"doc.xml.SIG"} << "doc.xml.SIG";
    QTest::newRow("upper-case document") << "DOC.XML" << QStringList{"DOC_XML.sig"} << "DOC_XML.sig";
    // Near misses: one name is longer than the document's by a character, the other shorter.
    // Neither may be taken for its signature.
    QTest::newRow("another document's") << "doc.xml" << QStringList{"doc2.xml.sig", "do_xml.sig"} << "";
    // Brackets are wildcard syntax: as a pattern, a[0] would match a0 and not the real name, so
    // the name has to be taken literally.
    QTest::newRow("brackets in the name") << "a[0].xml" << QStringList{"a[0]_xml.sig"} << "a[0]_xml.sig";
    // The trailing slash tells locate() to make a folder of that name, which must not be returned
    // as a signature.
    QTest::newRow("a folder, not a file") << "doc.xml" << QStringList{"doc.xml.sig/"} << "";
}

void SignatureVerifierTest::locate()
{
    QFETCH(QString, document);
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QVERIFY(SignatureFixture::write(path(document), "<a/>"));
    for (const QString &name : present) {
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(path(name)));
        else
            QVERIFY(SignatureFixture::write(path(name), "sig"));
    }
    // An empty found column means that nothing may match; otherwise the full path is expected,
    // with the file name's own case.
    QCOMPARE(SignatureLocator::find(path(document)), found.isEmpty() ? QString() : path(found));
}

// The same search over a list of archive entries. Letter case is ignored, in the folder as well,
// but the entry is returned as it is spelled in the list. For dir/b.xml the answer is
// DIR/B.XML.SIG, not b_xml.sig, which lies outside that folder.
void SignatureVerifierTest::matchAmongEntries()
{
    const QStringList entries{"a.xml", "dir/b.xml", "DIR/B.XML.SIG", "b_xml.sig", "a_XML.SIG"};
    QCOMPARE(SignatureLocator::match(QStringLiteral("dir/b.xml"), entries), QStringLiteral("DIR/B.XML.SIG"));
    QCOMPARE(SignatureLocator::match(QStringLiteral("a.xml"), entries), QStringLiteral("a_XML.SIG"));
    QCOMPARE(SignatureLocator::match(QStringLiteral("c.xml"), entries), QString());
}

// A missing signature is a status of its own, not a failed check: the reason names the document
// and no certificate details are filled in.
void SignatureVerifierTest::noSignatureBeside()
{
    QVERIFY(SignatureFixture::write(path("lone.xml"), "<a/>"));
    const SignatureResult result = SignatureVerifier().verifyFile(path("lone.xml"));
    QCOMPARE(result.status, Status::NoSignature);
    QVERIFY(result.reason.contains(QStringLiteral("«lone.xml»")));
    QVERIFY(!result.hasCertificate());
}

// kind selects the one thing documents() alters, and reason is a fragment that the reported reason
// must contain. Damage to the document or to the signature value is a mismatch; a signature that
// cannot be parsed, or an engine that cannot be used, means that the check could not be made.
void SignatureVerifierTest::documents_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("reason");

    // No CA file: the document matches, the signer is not confirmed.
    const QString noCaFile = QStringLiteral("файл сертификатов удостоверяющих центров не указан");
    QTest::newRow("intact") << "intact" << false << Status::NotTrusted << noCaFile;
    QTest::newRow("intact, in memory") << "intact" << true << Status::NotTrusted << noCaFile;
    QTest::newRow("one byte changed") << "changed" << false << Status::Mismatch << "документ изменён после подписания";
    QTest::newRow("one byte changed, in memory") << "changed" << true << Status::Mismatch << "изменён";
    QTest::newRow("last byte cut off") << "shortened" << false << Status::Mismatch << "изменён";
    // A wholly different document is expected to get its own reason, apart from the one for an
    // edited document.
    QTest::newRow("signature of another document") << "other" << false << Status::Mismatch << "другому документу";
    QTest::newRow("signature value damaged") << "damaged value" << false << Status::Mismatch << "подпись повреждена";
    QTest::newRow("not CMS") << "not CMS" << false << Status::CannotCheck << "не является подписью CMS";
    QTest::newRow("truncated signature") << "truncated" << false << Status::CannotCheck << "не является подписью CMS";
    QTest::newRow("empty signature") << "empty" << false << Status::CannotCheck << "пуст";
    QTest::newRow("signature in PEM") << "PEM" << false << Status::NotTrusted << noCaFile;
    QTest::newRow("signature in Base64") << "Base64" << false << Status::NotTrusted << noCaFile;
    QTest::newRow("engine missing") << "no engine" << false << Status::CannotCheck
                                    << "Модуль ГОСТ для OpenSSL не найден";
    // Expected to read differently from a missing file: here the file exists but cannot be loaded.
    QTest::newRow("engine file is no engine") << "bad engine" << false << Status::CannotCheck << "не загрузился";
}

void SignatureVerifierTest::documents()
{
    QFETCH(QString, kind);
    QFETCH(bool, inMemory);
    QFETCH(Status, status);
    QFETCH(QString, reason);
    // The extract may be absent on a given machine; madeSignatures() still covers the verifier
    // there with its own documents.
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");

    QByteArray document = SignatureFixture::read(SignatureFixture::realXml());
    QByteArray signature = SignatureFixture::read(SignatureFixture::realSignature());
    SignatureVerifier verifier;
    // Each branch alters the document, the signature or the verifier, never two of them; "intact"
    // matches none. The changed byte becomes 'b' if it was 'a' and 'a' otherwise, so it always
    // differs. The damaged value is one inverted byte near the end, which keeps the length and so
    // the outer structure readable. PEM and Base64 are written here as one unbroken line; wrapped
    // forms are tried in madeSignatures().
    if (kind == QLatin1String("changed"))
        document[document.size() / 2] = document.at(document.size() / 2) == 'a' ? 'b' : 'a';
    else if (kind == QLatin1String("shortened"))
        document.chop(1);
    else if (kind == QLatin1String("other"))
        document = SignatureFixture::read(SignatureFixture::otherXml());
    else if (kind == QLatin1String("damaged value"))
        signature[signature.size() - 5] = char(~signature.at(signature.size() - 5));
    else if (kind == QLatin1String("not CMS"))
        signature = "<?xml version=\"1.0\"?><Signature>не подпись</Signature>";
    else if (kind == QLatin1String("truncated"))
        signature.truncate(signature.size() / 2);
    else if (kind == QLatin1String("empty"))
        signature.clear();
    else if (kind == QLatin1String("PEM"))
        signature = "-----BEGIN CMS-----\n" + signature.toBase64() + "\n-----END CMS-----\n";
    else if (kind == QLatin1String("Base64"))
        signature = signature.toBase64();
    else if (kind == QLatin1String("no engine"))
        verifier.setEnginePath(path("no such folder/gost.so"));
    else if (kind == QLatin1String("bad engine"))
        verifier.setEnginePath(SignatureFixture::realXml());

    SignatureResult result;
    // verifyData() gets both byte arrays directly, while verifyFile() gets the document's path
    // only and has to find doc_xml.sig itself, which signaturePath confirms.
    if (inMemory) {
        result = verifier.verifyData(document, signature);
    } else {
        QVERIFY(SignatureFixture::write(path("doc.xml"), document));
        QVERIFY(SignatureFixture::write(path("doc_xml.sig"), signature));
        result = verifier.verifyFile(path("doc.xml"));
        QCOMPARE(result.signaturePath, path("doc_xml.sig"));
    }
    // Compared inside QVERIFY2 so that a failure prints the summary.
    QVERIFY2(result.status == status, qPrintable(result.summary()));
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    // No row here expects Verified, so the reason must be filled in for all of them.
    QCOMPARE(result.reason.isEmpty(), status == Status::Verified);
    // What the certificate says is known whenever the signature could be read.
    const QStringList unreadable{"not CMS", "truncated", "empty"};
    // This includes the two engine rows: reading the certificate must not depend on the GOST
    // engine, only checking the signature does.
    QCOMPARE(result.hasCertificate(), !unreadable.contains(kind));
    // No row sets a CA file, so there is nothing to check a chain against.
    QVERIFY(!result.chainChecked);
}

// Checks each field read from the real certificate and then the full summary built from them. The
// extract is verified where it lies, so its signature has to be found beside it as well.
void SignatureVerifierTest::certificateDetails()
{
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    const SignatureResult result = SignatureVerifier().verifyFile(SignatureFixture::realXml());
    QCOMPARE(result.status, Status::NotTrusted);
    QCOMPARE(result.signaturePath, SignatureFixture::realSignature());
    // This number has 24 digits, more than a 64-bit integer can hold, so it is kept and compared
    // as decimal text.
    QCOMPARE(result.serialNumber, QStringLiteral("393274175551273810639155"));
    QCOMPARE(result.surname, QStringLiteral("Шибаева"));
    QCOMPARE(result.givenName, QStringLiteral("Анна Сергеевна"));
    // The surname comes first, then the given name, with one space between them.
    QCOMPARE(result.signerName(), QStringLiteral("Шибаева Анна Сергеевна"));
    const QString branch = QStringLiteral("Филиал ФГБУ \"ФКП Росреестра\" по Ленинградской области");
    QCOMPARE(result.organisation, branch);
    QCOMPARE(result.commonName, branch);
    // The signing time and the validity bounds are expected in UTC, whatever the zone of the
    // machine.
    QCOMPARE(result.signingTime, QDateTime(QDate(2016, 11, 22), QTime(14, 52, 29), Qt::UTC));
    QCOMPARE(result.validFrom, QDateTime(QDate(2015, 12, 22), QTime(10, 23, 0), Qt::UTC));
    QCOMPARE(result.validTo, QDateTime(QDate(2030, 12, 22), QTime(10, 27, 0), Qt::UTC));
    QVERIFY(!result.chainChecked);
    // With no CA file the summary must not call the signature valid: it says that the document
    // matches, that the signer is not confirmed and why, and only then whom the certificate names.
    QCOMPARE(result.summary(),
             QStringLiteral("Документ соответствует подписи, но подписавший не подтверждён; файл сертификатов "
                            "удостоверяющих центров не указан, цепочка сертификатов не проверена; сертификат выдан "
                            "на имя: Шибаева Анна Сергеевна, %1; подписано 22.11.2016 14:52:29 UTC; "
                            "сертификат 393274175551273810639155, действителен с 22.12.2015 по 22.12.2030")
                 .arg(branch));
}

// kind tells chain() what to put into the CA file and whether to edit the signature. Without the
// right issuer in that file the outcome is NotTrusted, not Mismatch, because the document itself
// still matches.
void SignatureVerifierTest::chain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("reason");

    QTest::newRow("the root the signature names") << "root" << Status::Verified << "";
    QTest::newRow("an unrelated CA") << "unrelated" << Status::NotTrusted << "которого нет в файле сертификатов УЦ";
    // The path is set but chain() writes no file there; the next row has a file without
    // certificates. Both must give the same reason and not pass for an unknown CA.
    QTest::newRow("CA file missing") << "missing" << Status::NotTrusted << "не удалось прочитать сертификаты УЦ";
    QTest::newRow("CA file not PEM") << "garbage" << Status::NotTrusted << "не удалось прочитать сертификаты УЦ";
    // Its certificate expired in 2022, after the extract was signed.
    QTest::newRow("expired since, valid at signing") << "expired since" << Status::Verified << "";
    // "Шибаева" made "Щибаева" inside the signer's certificate: the signature
    // over the document still holds, the CA's over the certificate does not.
    QTest::newRow("surname edited, root CA")
        << "edited" << Status::NotTrusted << "подпись удостоверяющего центра на сертификате неверна";
    // With nothing to check the certificate against, the edit itself is not reported. The signer
    // stays unconfirmed for the same reason as with an untouched signature.
    QTest::newRow("surname edited, no CA file")
        << "edited, no CA file" << Status::NotTrusted << "файл сертификатов удостоверяющих центров не указан";
}

void SignatureVerifierTest::chain()
{
    QFETCH(QString, kind);
    QFETCH(Status, status);
    QFETCH(QString, reason);
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");

    QByteArray document = SignatureFixture::read(SignatureFixture::realXml());
    QByteArray signature = SignatureFixture::read(SignatureFixture::realSignature());
    // The "missing" kind matches no branch below, so this path is handed to the verifier without a
    // file behind it.
    QString caFile = path("ca.pem");
    if (kind.startsWith(QLatin1String("edited"))) {
        const QByteArray surname = QStringLiteral("Шибаева").toUtf8();
        // Exactly one occurrence, so the replacement touches one place only. Both spellings take
        // 14 bytes in UTF-8, 7 letters of 2 bytes, so the lengths recorded in the DER stay right
        // and the signature still parses.
        QCOMPARE(signature.count(surname), 1);
        signature.replace(surname, QStringLiteral("Щибаева").toUtf8());
    }
    if (kind.endsWith(QLatin1String("no CA file"))) {
        caFile.clear();
    } else if (kind == QLatin1String("root") || kind == QLatin1String("edited")) {
        // For the edited kind too, the true root is written. The issuer is then known, and the
        // only thing left to fail is its signature over the altered certificate.
        QVERIFY(SignatureFixture::writeCertificate(signature, SignatureFixture::Certificate::SelfSigned, caFile));
    } else if (kind == QLatin1String("unrelated")) {
        QVERIFY(SignatureFixture::writeUnrelatedCertificate(caFile));
    } else if (kind == QLatin1String("garbage")) {
        QVERIFY(SignatureFixture::write(caFile, "not a certificate"));
    } else if (kind == QLatin1String("expired since")) {
        if (!QFileInfo::exists(SignatureFixture::realZip()))
            QSKIP("the real ZIP is not here");
        ZipArchive zip;
        QVERIFY2(zip.open(SignatureFixture::realZip()), qPrintable(zip.errorString()));
        for (const ZipEntry &entry : zip.entries()) {
            // The reference chooses where the entry goes, so the ZIP's extract and signature
            // replace the pair read above.
            QByteArray &data = entry.isSignature() ? signature : document;
            QCOMPARE(zip.readAll(entry, 1 << 20, &data), ZipArchive::ReadOutcome::Done);
        }
        // The signer's own certificate is put into the CA file, not a root: the row expects it to
        // be accepted directly, and to be judged at the signing time and not today.
        QVERIFY(SignatureFixture::writeCertificate(signature, SignatureFixture::Certificate::Signer, caFile));
    }

    SignatureVerifier verifier;
    verifier.setCaFile(caFile);
    const SignatureResult result = verifier.verifyData(document, signature);
    QVERIFY2(result.status == status, qPrintable(result.summary()));
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    // In these rows a checked chain and a verified signer go together. The RSA row in
    // madeSignatures_data() shows that they need not.
    QCOMPARE(result.chainChecked, status == Status::Verified);
    // The wording is tested as well as the status, since the summary is what a reader sees:
    // "Подпись верна" may not appear for an unconfirmed signer.
    if (status == Status::Verified)
        QVERIFY(result.summary().endsWith(QStringLiteral("цепочка сертификатов проверена на момент подписания")));
    else
        QVERIFY2(!result.summary().contains(QStringLiteral("Подпись верна")), qPrintable(result.summary()));
}

// Signatures made here: forgeries in the registry's name, a chain that the CA
// file confirms through the intermediate the signature carries, and odd forms.
void SignatureVerifierTest::madeSignatures_data()
{
    QTest::addColumn<SignatureMaker::Signer>("signer");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("form"); // "DER", "Base64 76", "PEM 64 CRLF"
    QTest::addColumn<QString>("ca");   // "", "root", "root and intermediate", "RSA"
    QTest::addColumn<bool>("changed"); // the document changed after signing
    QTest::addColumn<Status>("status");
    QTest::addColumn<QStringList>("reason");
    QTest::addColumn<bool>("chainChecked");

    using S = SignatureMaker::Signer;
    // Copied into int constants because the column is declared as int, and the streamed type has
    // to match it.
    const int plain = SignatureMaker::Plain;
    const int noAttributes = SignatureMaker::NoAttributes;
    const QString noCaFile = QStringLiteral("файл сертификатов удостоверяющих центров не указан");
    const QString rsa = QStringLiteral("подписано алгоритмом RSA, а не ГОСТ Р 34.10-2001 или 2012");
    const QString unknownCa = QStringLiteral("которого нет в файле сертификатов УЦ");

    // Two faults at once, the algorithm and the absent CA file; both reasons have to be reported.
    QTest::newRow("RSA, self-signed «Росреестр»")
        << S::RsaRegistry << plain << "DER"
        << "" << false << Status::NotTrusted << QStringList{rsa, noCaFile} << false;
    // The only row with a checked chain and no Verified status: trusting the certificate completes
    // the chain, yet an RSA signature must still not confirm the signer.
    QTest::newRow("RSA «Росреестр», its own certificate trusted")
        << S::RsaRegistry << plain << "DER"
        << "RSA" << false << Status::NotTrusted << QStringList{rsa} << true;
    QTest::newRow("RSA, no signed attributes") << S::RsaRegistry << noAttributes << "DER"
                                               << "" << false << Status::NotTrusted << QStringList{rsa} << false;
    QTest::newRow("GOST 2012, self-made «Росреестр»")
        << S::GostSelfMade << plain << "DER"
        << "" << false << Status::NotTrusted << QStringList{noCaFile} << false;
    // The root in the CA file did not issue this certificate. Its name, the same as the
    // registry's, must count for nothing.
    QTest::newRow("GOST 2012, self-made, another CA trusted")
        << S::GostSelfMade << plain << "DER"
        << "root" << false << Status::NotTrusted << QStringList{unknownCa} << false;
    QTest::newRow("chain, no CA file") << S::GostChain << plain << "DER"
                                       << "" << false << Status::NotTrusted << QStringList{noCaFile} << false;
    QTest::newRow("chain to the trusted root") << S::GostChain << plain << "DER"
                                               << "root" << false << Status::Verified << QStringList{} << true;
    // The leaf was issued by the intermediate, so with that certificate absent the trusted root
    // cannot be reached. The next row supplies it through the CA file and succeeds.
    QTest::newRow("chain, intermediate neither carried nor trusted")
        << S::GostChain << int(SignatureMaker::WithoutIntermediate) << "DER"
        << "root" << false << Status::NotTrusted << QStringList{unknownCa} << false;
    QTest::newRow("chain, intermediate in the CA file")
        << S::GostChain << int(SignatureMaker::WithoutIntermediate) << "DER"
        << "root and intermediate" << false << Status::Verified << QStringList{} << true;
    // A mismatch comes before the question of trust: the right root is given, and still the chain
    // is not reported as checked.
    QTest::newRow("chain, document changed")
        << S::GostChain << plain << "DER"
        << "root" << true << Status::Mismatch << QStringList{"документ изменён после подписания"} << false;
    QTest::newRow("no signed attributes, trusted") << S::GostChain << noAttributes << "DER"
                                                   << "root" << false << Status::Verified << QStringList{} << true;
    QTest::newRow("no signed attributes, no CA file")
        << S::GostChain << noAttributes << "DER"
        << "" << false << Status::NotTrusted << QStringList{noCaFile} << false;
    // Here the signature covers the document's digest directly, without a message digest attribute
    // to compare, and the change must still be named as the cause.
    QTest::newRow("no signed attributes, document changed")
        << S::GostChain << noAttributes << "DER"
        << "root" << true << Status::Mismatch << QStringList{"документ изменён после подписания"} << false;
    // Bare Base64 without marker lines; the row below has the markers and CRLF line ends.
    QTest::newRow("Base64 in lines of 76") << S::GostChain << plain << "Base64 76"
                                           << "root" << false << Status::Verified << QStringList{} << true;
    QTest::newRow("PEM in lines of 64, CRLF") << S::GostChain << plain << "PEM 64 CRLF"
                                              << "root" << false << Status::Verified << QStringList{} << true;
}

void SignatureVerifierTest::madeSignatures()
{
    QFETCH(SignatureMaker::Signer, signer);
    QFETCH(int, options);
    QFETCH(QString, form);
    QFETCH(QString, ca);
    QFETCH(bool, changed);
    QFETCH(Status, status);
    QFETCH(QStringList, reason);
    QFETCH(bool, chainChecked);

    // Contains Cyrillic text, so that the edit below can swap one letter for a lookalike.
    QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract>Выписка</extract>\n";
    QByteArray signature = m_maker.sign(signer, document, options);
    QVERIFY(!signature.isEmpty());
    // "DER" matches neither form and leaves the bytes as sign() returned them.
    if (form == QLatin1String("Base64 76"))
        signature = SignatureMaker::wrapped(signature, 76, "\n");
    else if (form == QLatin1String("PEM 64 CRLF"))
        signature = SignatureMaker::wrapped(signature, 64, "\r\n", "PKCS7");
    // Done after signing. The Cyrillic letter takes two bytes in UTF-8 and the Latin one a single
    // byte, so the text looks the same but is one byte shorter.
    if (changed)
        document.replace("Выписка", "Выпиcка"); // a Latin "c"
    SignatureVerifier verifier;
    if (!ca.isEmpty()) {
        // The last choice takes whatever is neither "root" nor "RSA", so a new value in the ca
        // column needs its own branch here.
        const auto which = ca == QLatin1String("root")  ? SignatureMaker::Ca::Root
                           : ca == QLatin1String("RSA") ? SignatureMaker::Ca::RsaRegistry
                                                        : SignatureMaker::Ca::RootAndIntermediate;
        QVERIFY(m_maker.writeCa(which, path("ca.pem")));
        verifier.setCaFile(path("ca.pem"));
    }
    // Uses the doc.xml.sig form of the name; documents() uses doc_xml.sig.
    QVERIFY(SignatureFixture::write(path("doc.xml"), document));
    QVERIFY(SignatureFixture::write(path("doc.xml.sig"), signature));

    const SignatureResult result = verifier.verifyFile(path("doc.xml"));
    QVERIFY2(result.status == status, qPrintable(result.summary()));
    // Verified rows have an empty list, so the loop checks nothing for them and the next
    // comparison requires an empty reason.
    for (const QString &part : reason)
        QVERIFY2(result.reason.contains(part), qPrintable(result.reason));
    QCOMPARE(result.reason.isEmpty(), status == Status::Verified);
    QCOMPARE(result.chainChecked, chainChecked);
    QVERIFY(result.hasCertificate());
    // Only a confirmed signer "signed"; nothing else is called valid.
    const QString summary = result.summary();
    // Works both ways: the phrase must be there for a verified signer and absent otherwise. The
    // name is the leaf certificate's, as only chain rows expect Verified.
    QCOMPARE(summary.startsWith(QStringLiteral("Подпись верна; подписал: Тестовый подписант")),
             status == Status::Verified);
    if (status == Status::NotTrusted)
        QVERIFY2(summary.startsWith(QStringLiteral("Документ соответствует подписи, но подписавший не подтверждён")),
                 qPrintable(summary));
    // Without signed attributes the signing time is unknown: the chain is
    // checked now, and the result says so.
    const bool attributes = !(options & SignatureMaker::NoAttributes);
    // CMS_sign puts the signing time among the signed attributes, so it is lost with them. It is
    // expected to be known for a changed document too.
    QCOMPARE(result.signingTime.isValid(), attributes);
    if (status == Status::Verified) {
        QVERIFY2(summary.endsWith(attributes ? QStringLiteral("цепочка сертификатов проверена на момент подписания")
                                             : QStringLiteral("цепочка сертификатов проверена на текущий момент: "
                                                              "время подписания в подписи не указано")),
                 qPrintable(summary));
    }
}

void SignatureVerifierTest::enginePath()
{
    const QString installed = QStringLiteral("/usr/lib/x86_64-linux-gnu/engines-3/gost.so");
    // Checked only where the engine is installed in this place; elsewhere the default path may
    // differ.
    if (QFileInfo::exists(installed))
        QCOMPARE(GostEngine::defaultPath(), installed);
    // OPENSSL_ENGINES, as OpenSSL itself honours it, comes first.
    QVERIFY(SignatureFixture::write(path("gost.so"), "not really"));
    // defaultPath() only has to find a file of the right name, so its content does not matter
    // here.
    qputenv("OPENSSL_ENGINES", QFile::encodeName(m_dir->path()));
    // Taken into a variable so that OPENSSL_ENGINES is unset before the comparison. QCOMPARE
    // leaves the function on failure, and the variable would otherwise stay set for the tests that
    // follow.
    const QString chosen = GostEngine::defaultPath();
    qunsetenv("OPENSSL_ENGINES");
    QCOMPARE(chosen, path("gost.so"));
}

// The strip and the printed stamp ask at about the same time: one check
// serves both; a document rewritten since is checked again.
void SignatureVerifierTest::resultsKeptUntilAFileChanges()
{
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    QByteArray document = SignatureFixture::read(SignatureFixture::realXml());
    QVERIFY(SignatureFixture::write(path("doc.xml"), document));
    QVERIFY(SignatureFixture::write(path("doc_xml.sig"), SignatureFixture::read(SignatureFixture::realSignature())));
    SignatureVerifier verifier;
    QVERIFY(SignatureFixture::writeCertificate(SignatureFixture::read(SignatureFixture::realSignature()),
                                               SignatureFixture::Certificate::SelfSigned, path("root.pem")));
    verifier.setCaFile(path("root.pem"));
    SignatureResultCache results;

    // Sized before the threads start, so the elements never move while a thread holds a reference
    // to one; each thread writes only its own element.
    std::vector<SignatureResult> together(3);
    std::vector<std::thread> askers;
    for (SignatureResult &result : together)
        askers.emplace_back([&] { result = results.verifyFile(verifier, path("doc.xml")); });
    // All threads are joined before the first check: a failing QVERIFY2 returns at once, and
    // destroying a thread that is still joinable ends the program.
    for (std::thread &asker : askers)
        asker.join();
    for (const SignatureResult &result : together)
        QVERIFY2(result.isVerified(), qPrintable(result.summary()));
    // Three callers, one verification: those that did not run it must have received its result.
    QCOMPARE(results.verifications(), 1);
    // A later call with the files unchanged is answered from the cache, so the count stays at 1.
    QVERIFY(results.verifyFile(verifier, path("doc.xml")).isVerified());
    QCOMPARE(results.verifications(), 1);

    // Same size, one byte changed, at once: the change time still tells.
    document[document.size() / 2] = document.at(document.size() / 2) == 'a' ? 'b' : 'a';
    QVERIFY(SignatureFixture::write(path("doc.xml"), document));
    // The stale Verified result must not come back: the new status is Mismatch and the count goes
    // up to 2.
    QCOMPARE(results.verifyFile(verifier, path("doc.xml")).status, Status::Mismatch);
    QCOMPARE(results.verifications(), 2);
    // Another CA file is another check.
    verifier.setCaFile(path("roots.pem"));
    // roots.pem is never written and the result is ignored; what counts is that a changed setting
    // leads to a third verification although the files are the same.
    results.verifyFile(verifier, path("doc.xml"));
    QCOMPARE(results.verifications(), 3);
}

QTEST_GUILESS_MAIN(SignatureVerifierTest)
#include "tst_signatureverifier.moc"
