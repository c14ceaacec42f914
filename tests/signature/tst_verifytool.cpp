/*
 * Runs the norvalis-verify command as a separate process and compares its exit code and printed
 * lines with tables of expected results. Before the first test, one temporary folder is filled
 * with XML extracts, signatures, archives and CA files; the tables name these by short names,
 * which become full paths just before the run. One table relies on a real signed extract and is
 * skipped where that data is absent, while the other uses signatures made on the spot. The rows
 * share the same fixtures, so a test must not change them.
 */
#include "SignatureFixture.h"
#include "SignatureMaker.h"
#include "ToolRun.h"
#include "ZipFixture.h"

#include "engine/signature/GostEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// NORVALIS_BINARY_DIR must be a string literal, because the compiler joins it to the literal that
// follows. The full path means the tool is not looked up through PATH.
ToolRun runTool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-verify"), arguments);
}

} // namespace

class VerifyToolTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test pairs these by name: outcomes_data() fills the table, then outcomes() runs once per
    // row. Renaming one of the two without the other breaks the pairing.
    void outcomes_data();
    void outcomes();
    void madeSignatures_data();
    void madeSignatures();
    void help();
    void realZip();

private:
    // Stays outside the private slots, where Qt Test would run it as a test of its own.
    void writeMadeSignatures();
    // Only joins text and does not look at the disk, so it serves for files that do not exist and
    // even for a whole expected output line that begins with a file name.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Lives as long as the test object, so files written in initTestCase() are there for each row;
    // the folder is removed with the object.
    QTemporaryDir m_dir;
};

void VerifyToolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before the check for real data, so that madeSignatures() has its files even where the
    // real extract is missing.
    writeMadeSignatures();
    if (!SignatureFixture::realDataPresent())
        return;
    const QByteArray xml = SignatureFixture::read(SignatureFixture::realXml());
    const QByteArray signature = SignatureFixture::read(SignatureFixture::realSignature());
    QByteArray changed = xml;
    // Changes one byte, and to a different value in either case: 'a' becomes 'b', anything else
    // becomes 'a'. The length stays the same. The real extract must be longer than 1000 bytes for
    // this index to be valid.
    changed[1000] = changed.at(1000) == 'a' ? 'b' : 'a';
    QVERIFY(SignatureFixture::write(path("good.xml"), xml));
    // good.xml gets good_xml.sig while changed.xml gets changed.xml.sig, so both ways of naming a
    // signature beside its document are covered. The archives below mix the two names in the same
    // way.
    QVERIFY(SignatureFixture::write(path("good_xml.sig"), signature));
    QVERIFY(SignatureFixture::write(path("changed.xml"), changed));
    QVERIFY(SignatureFixture::write(path("changed.xml.sig"), signature));
    QByteArray edited = signature;
    // Both first letters take two bytes in UTF-8, so the lengths stored inside the signature stay
    // right and it can still be parsed. What the edit spoils is the CA's signature on the
    // certificate, not the signature on the document. If the name did not stand in the file as
    // plain UTF-8, nothing would be replaced and the row that expects 3 with a CA file would fail.
    edited.replace(QStringLiteral("Шибаева").toUtf8(), QStringLiteral("Щибаева").toUtf8());
    QVERIFY(SignatureFixture::write(path("edited.xml"), xml));
    QVERIFY(SignatureFixture::write(path("edited_xml.sig"), edited));
    // The CA file is taken from the real signature itself: the self-signed certificate it carries
    // becomes the root that confirms it. With this file good.xml gives exit code 0, without it 3.
    QVERIFY(SignatureFixture::writeCertificate(signature, SignatureFixture::Certificate::SelfSigned,
                                               path("real-root.pem")));
    QVERIFY(ZipFixture::write(path("good.zip"),
                              {ZipFixture::file("doc.xml", xml), ZipFixture::file("doc.xml.sig", signature)}));
    QVERIFY(ZipFixture::write(path("changed.zip"),
                              {ZipFixture::file("doc.xml", changed), ZipFixture::file("doc_xml.sig", signature)}));
    // Reads back good.zip, so that archive must be written first; the same holds for broken.zip
    // below.
    QVERIFY(ZipFixture::write(path("nested.zip"),
                              {ZipFixture::file("readme.txt", "see inside"),
                               ZipFixture::file("inner.zip", SignatureFixture::read(path("good.zip")))}));
    QVERIFY(ZipFixture::write(path("empty.zip"), {ZipFixture::file("readme.txt", "no extract")}));
    // Two extracts and no signature: the tool is expected to print one line for each, not one for
    // the archive.
    QVERIFY(
        ZipFixture::write(path("half.zip"), {ZipFixture::file("doc.xml", xml), ZipFixture::file("other.xml", "<a/>")}));
    // A ZIP keeps its directory of entries at the end, so cutting the tail off leaves an archive
    // that cannot be opened.
    QVERIFY(SignatureFixture::write(path("broken.zip"), SignatureFixture::read(path("good.zip")).left(1000)));
}

// Signatures made here, each beside its own small extract; ca.pem trusts the
// made root CA, rsa-ca.pem the self-signed RSA "Росреестр".
void VerifyToolTest::writeMadeSignatures()
{
    SignatureMaker maker;
    // The keys and certificates must exist before sign() or writeCa() is used. The GOST engine is
    // needed here too, so without it the whole test stops with the maker's error text.
    QVERIFY2(maker.make(GostEngine::defaultPath()), qPrintable(maker.error()));
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract>Выписка</extract>\n";
    using S = SignatureMaker::Signer;
    // Each row yields a pair of files, such as rsa.xml and rsa.xml.sig; madeSignatures_data()
    // refers to them by these names.
    const struct
    {
        const char *name;
        S signer;
        int options;
    } made[] = {{"rsa", S::RsaRegistry, SignatureMaker::Plain},
                {"gost-self", S::GostSelfMade, SignatureMaker::Plain},
                {"chain", S::GostChain, SignatureMaker::Plain},
                {"leaf-only", S::GostChain, SignatureMaker::WithoutIntermediate},
                {"no-attributes", S::GostChain, SignatureMaker::NoAttributes}};
    for (const auto &one : made) {
        const QString name = QString::fromLatin1(one.name);
        QVERIFY(SignatureFixture::write(path(name + ".xml"), xml));
        // Signs the same array that was just written as the XML, since a difference of one byte
        // would turn the expected result into a mismatch.
        QVERIFY(SignatureFixture::write(path(name + ".xml.sig"), maker.sign(one.signer, xml, one.options)));
    }
    const QByteArray chain = maker.sign(S::GostChain, xml);
    QVERIFY(SignatureFixture::write(path("wrapped.xml"), xml));
    // The same signature broken into lines of 76 characters, to show that line breaks in the
    // Base64 text do not matter.
    QVERIFY(SignatureFixture::write(path("wrapped_xml.sig"), SignatureMaker::wrapped(chain, 76, "\n")));
    // The two words look alike, but the replacement has a Latin "c" in place of the Cyrillic
    // letter. The bytes differ, and so the chain signature stored beside this file must no longer
    // match.
    QVERIFY(SignatureFixture::write(path("chain-changed.xml"), QByteArray(xml).replace("Выписка", "Выпиcка")));
    QVERIFY(SignatureFixture::write(path("chain-changed.xml.sig"), chain));
    QVERIFY(ZipFixture::write(path("chain.zip"),
                              {ZipFixture::file("doc.xml", xml), ZipFixture::file("doc.xml.sig", chain)}));
    QVERIFY(maker.writeCa(SignatureMaker::Ca::Root, path("ca.pem")));
    QVERIFY(maker.writeCa(SignatureMaker::Ca::RsaRegistry, path("rsa-ca.pem")));
    // Has no signature file beside it on purpose. Both tables use it for exit code 2, so do not
    // add one.
    QVERIFY(SignatureFixture::write(path("unsigned.xml"), "<a/>"));
    // ZIPs that cannot be read: not a ZIP at all, cut short, empty.
    QVERIFY(SignatureFixture::write(path("not-zip.zip"), QByteArray(300, '\x5a')));
    // Built from chain.zip, which must already be written.
    QVERIFY(SignatureFixture::write(path("cut.zip"), SignatureFixture::read(path("chain.zip")).left(100)));
    QVERIFY(SignatureFixture::write(path("empty-file.zip"), QByteArray()));
}

void VerifyToolTest::outcomes_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("options");
    // The expected exit code: 0 all confirmed, 1 a document does not match its signature, 2
    // something could not be checked, 3 a match whose signer is not confirmed.
    QTest::addColumn<int>("status");
    // One fragment per expected line, in order.
    QTest::addColumn<QStringList>("lines");

    const QString notConfirmed = QStringLiteral("Документ соответствует подписи, но подписавший не подтверждён; "
                                                "файл сертификатов удостоверяющих центров не указан");
    const QString verified = QStringLiteral("Подпись верна; подписал: Шибаева Анна Сергеевна");
    const QString mismatch = QStringLiteral("Подпись не соответствует документу");
    // Here the option and its value are two arguments, while madeSignatures_data() joins them with
    // "=", so both spellings are run. outcomes() turns the .pem name into a full path.
    const QStringList rootCa{"--ca-file", "real-root.pem"};
    QTest::newRow("signed XML") << QStringList{"good.xml"} << QStringList{} << 3
                                << QStringList{"good.xml: " + notConfirmed};
    QTest::newRow("signed XML, its root as CA file")
        << QStringList{"good.xml"} << rootCa << 0 << QStringList{"good.xml: " + verified};
    QTest::newRow("surname edited in the certificate") << QStringList{"edited.xml"} << rootCa << 3
                                                       << QStringList{"edited.xml: Документ соответствует подписи, но "
                                                                      "подписавший не подтверждён; подпись "
                                                                      "удостоверяющего центра на сертификате неверна"};
    // The same result as for the untouched extract: without a CA file the forged name does not
    // show, as the document itself still matches. Only the row above, with a CA file, tells them
    // apart.
    QTest::newRow("surname edited, no CA file")
        << QStringList{"edited.xml"} << QStringList{} << 3 << QStringList{"edited.xml: " + notConfirmed};
    QTest::newRow("changed XML") << QStringList{"changed.xml"} << QStringList{} << 1
                                 << QStringList{"changed.xml: " + mismatch};
    QTest::newRow("no signature") << QStringList{"unsigned.xml"} << QStringList{} << 2
                                  << QStringList{"unsigned.xml: Электронная подпись не найдена"};
    QTest::newRow("signed ZIP") << QStringList{"good.zip"} << rootCa << 0
                                << QStringList{"good.zip/doc.xml: " + verified};
    QTest::newRow("changed ZIP") << QStringList{"changed.zip"} << QStringList{} << 1
                                 << QStringList{"changed.zip/doc.xml: " + mismatch};
    QTest::newRow("ZIP in a ZIP") << QStringList{"nested.zip"} << QStringList{} << 3
                                  << QStringList{"nested.zip/inner.zip/doc.xml: " + notConfirmed};
    QTest::newRow("ZIP without extracts")
        << QStringList{"empty.zip"} << QStringList{} << 2 << QStringList{"empty.zip: в архиве нет выписок"};
    QTest::newRow("ZIP without signatures") << QStringList{"half.zip"} << QStringList{} << 2
                                            << QStringList{"half.zip/doc.xml: Электронная подпись не найдена",
                                                           "half.zip/other.xml: Электронная подпись не найдена"};
    QTest::newRow("broken ZIP") << QStringList{"broken.zip"} << QStringList{} << 2
                                << QStringList{"broken.zip: Не удалось открыть архив «broken.zip»"};
    QTest::newRow("one good, one changed")
        << QStringList{"good.xml", "changed.zip"} << QStringList{} << 1
        << QStringList{"good.xml: " + notConfirmed, "changed.zip/doc.xml: " + mismatch};
    // For several files the worst result wins, but worst is not the highest number: 2 outweighs 1,
    // 1 outweighs 3, and 3 outweighs 0. Here 1 and 2 give 2; in the row above, 3 and 1 give 1.
    QTest::newRow("changed and unsigned") << QStringList{"changed.xml", "unsigned.xml"} << QStringList{} << 2
                                          << QStringList{"changed.xml: " + mismatch, "unsigned.xml: Электронная"};
    QTest::newRow("missing file") << QStringList{"nothing.xml"} << QStringList{} << 2
                                  << QStringList{"nothing.xml: файл не найден"};
    // The engine path does not end in .pem, so outcomes() passes it on as it is and the message
    // can be compared word for word.
    QTest::newRow("engine missing") << QStringList{"good.xml"} << QStringList{"--engine", "/nonexistent/gost.so"} << 2
                                    << QStringList{"good.xml: Подпись не удалось проверить; Модуль ГОСТ для OpenSSL "
                                                   "не найден (/nonexistent/gost.so)"};
    // With no files nothing is expected on standard output; outcomes() looks for the usage text in
    // the error output instead.
    QTest::newRow("no files") << QStringList{} << QStringList{} << 2 << QStringList{};
}

void VerifyToolTest::outcomes()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    // Skips each row when the real data is missing, including rows such as "no files" that do not
    // need it.
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    QStringList arguments;
    for (const QString &option : options)
        arguments.append(option.endsWith(QLatin1String(".pem")) ? path(option) : option);
    for (const QString &file : files)
        arguments.append(path(file));

    const ToolRun outcome = runTool(arguments);
    const QStringList printed = outcome.outLines();
    QCOMPARE(outcome.exitCode, status);
    // Must come before the loop, which indexes the printed lines by the expected ones.
    QCOMPARE(printed.size(), lines.size());
    // path() is applied to the whole expected line, so "good.xml: ..." gains the folder in front,
    // as the tool prints it. Only the beginning is compared, which lets a row give a short
    // fragment.
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(printed.at(i).startsWith(path(lines.at(i))), qPrintable(printed.at(i)));
    if (files.isEmpty())
        QVERIFY2(outcome.err.contains(QLatin1String("usage: norvalis-verify")), qPrintable(outcome.err));
}

// The made signatures through the command: only a chain to the CA file is
// "Подпись верна" with exit 0; a forgery in the registry's name is at best
// "not confirmed", with its own exit code and how to name the CA file.
void VerifyToolTest::madeSignatures_data()
{
    // A --ca-file option must be the first argument of its row: madeSignatures() looks only there
    // when deciding whether the hint must be absent. Every other argument is taken as a file name
    // in the test folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines"); // one beginning per line, in order
    QTest::addColumn<QStringList>("mentions");

    const QString notConfirmed = QStringLiteral("Документ соответствует подписи, но подписавший не подтверждён; ");
    const QString verified = QStringLiteral("Подпись верна; подписал: Тестовый подписант");
    const QString hint = QStringLiteral("укажите файл сертификатов УЦ Росреестра: --ca-file ФАЙЛ");
    const QString rsa = QStringLiteral("подписано алгоритмом RSA, а не ГОСТ Р 34.10-2001 или 2012");
    const QString ca = QStringLiteral("--ca-file=ca.pem");
    const QString cannotOpen = QStringLiteral("Не удалось открыть архив");

    QTest::newRow("RSA «Росреестр», no CA file")
        << QStringList{"rsa.xml"} << 3 << QStringList{"rsa.xml: " + notConfirmed + rsa} << QStringList{hint};
    // Trusting the signer's own certificate is not enough: the RSA algorithm alone keeps the
    // result at 3.
    QTest::newRow("RSA «Росреестр», trusted as its own CA")
        << QStringList{"--ca-file=rsa-ca.pem", "rsa.xml"} << 3 << QStringList{"rsa.xml: " + notConfirmed + rsa}
        << QStringList{};
    QTest::newRow("GOST self-made, no CA file")
        << QStringList{"gost-self.xml"} << 3
        << QStringList{"gost-self.xml: " + notConfirmed + "файл сертификатов удостоверяющих центров не указан"}
        << QStringList{hint, "сертификат выдан на имя: Росреестр"};
    QTest::newRow("GOST self-made, CA file") << QStringList{ca, "gost-self.xml"} << 3
                                             << QStringList{"gost-self.xml: " + notConfirmed
                                                            + "сертификат выдан "
                                                              "удостоверяющим центром, которого нет в файле"}
                                             << QStringList{};
    QTest::newRow("chain, CA file") << QStringList{ca, "chain.xml"} << 0 << QStringList{"chain.xml: " + verified}
                                    << QStringList{"цепочка сертификатов проверена на момент подписания"};
    QTest::newRow("chain, no CA file") << QStringList{"chain.xml"} << 3 << QStringList{"chain.xml: " + notConfirmed}
                                       << QStringList{hint};
    QTest::newRow("chain in a ZIP, CA file")
        << QStringList{ca, "chain.zip"} << 0 << QStringList{"chain.zip/doc.xml: " + verified} << QStringList{};
    // The signature carries no intermediate certificate and ca.pem holds only the root, so no
    // chain can be built between them.
    QTest::newRow("chain without its intermediate")
        << QStringList{ca, "leaf-only.xml"} << 3 << QStringList{"leaf-only.xml: " + notConfirmed} << QStringList{};
    // Without signed attributes there is no signing time, so the chain is checked as of now. The
    // made certificates must therefore be valid at the moment the test runs.
    QTest::newRow("no signed attributes")
        << QStringList{ca, "no-attributes.xml"} << 0 << QStringList{"no-attributes.xml: " + verified}
        << QStringList{"проверена на текущий момент: время подписания в подписи "
                       "не указано"};
    QTest::newRow("Base64 in lines") << QStringList{ca, "wrapped.xml"} << 0 << QStringList{"wrapped.xml: " + verified}
                                     << QStringList{};
    QTest::newRow("changed") << QStringList{ca, "chain-changed.xml"} << 1
                             << QStringList{"chain-changed.xml: Подпись не соответствует документу"} << QStringList{};
    QTest::newRow("confirmed, then not") << QStringList{ca, "chain.xml", "rsa.xml"} << 3
                                         << QStringList{"chain.xml: " + verified, "rsa.xml: " + notConfirmed}
                                         << QStringList{};
    QTest::newRow("changed outweighs not confirmed")
        << QStringList{ca, "chain-changed.xml", "rsa.xml"} << 1
        << QStringList{"chain-changed.xml: Подпись", "rsa.xml: " + notConfirmed} << QStringList{};
    // The row above with its files swapped: the exit code stays 1 whatever the order, while the
    // lines follow the order of the arguments.
    QTest::newRow("not confirmed, then changed")
        << QStringList{ca, "rsa.xml", "chain-changed.xml"} << 1
        << QStringList{"rsa.xml: " + notConfirmed, "chain-changed.xml: Подпись"} << QStringList{};
    QTest::newRow("not confirmed, then unsigned")
        << QStringList{"rsa.xml", "unsigned.xml"} << 2
        << QStringList{"rsa.xml: " + notConfirmed, "unsigned.xml: Электронная"} << QStringList{};
    QTest::newRow("not a ZIP at all") << QStringList{"not-zip.zip"} << 2
                                      << QStringList{"not-zip.zip: " + cannotOpen + " «not-zip.zip»"} << QStringList{};
    QTest::newRow("ZIP cut short") << QStringList{"cut.zip"} << 2 << QStringList{"cut.zip: " + cannotOpen}
                                   << QStringList{};
    QTest::newRow("empty file named .zip")
        << QStringList{"empty-file.zip"} << 2 << QStringList{"empty-file.zip: " + cannotOpen} << QStringList{};
}

void VerifyToolTest::madeSignatures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, mentions);
    // Edits the fetched copy in place. The prefix "--ca-file=" has 10 characters, so mid(10) of
    // "--ca-file=ca.pem" leaves "ca.pem", which then gets its full path.
    for (QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--ca-file=")))
            argument = QStringLiteral("--ca-file=") + path(argument.mid(10));
        else
            argument = path(argument);
    }

    const ToolRun outcome = runTool(arguments);
    const QStringList printed = outcome.outLines();
    QCOMPARE(outcome.exitCode, status);
    QCOMPARE(printed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(printed.at(i).startsWith(path(lines.at(i))), qPrintable(printed.at(i)));
    // Searched for in the whole output, since these texts may stand anywhere after the compared
    // beginnings.
    for (const QString &mention : mentions)
        QVERIFY2(outcome.outText().contains(mention), qPrintable(outcome.outText()));
    // How to name a CA file is told only when none is named.
    if (arguments.first().startsWith(QLatin1String("--ca-file")))
        QVERIFY2(!outcome.outText().contains(QStringLiteral("--ca-file ФАЙЛ")), qPrintable(outcome.outText()));
}

void VerifyToolTest::help()
{
    const ToolRun outcome = runTool({QStringLiteral("--help")});
    QCOMPARE(outcome.exitCode, 0);
    // The help text may be wrapped and indented; simplified() turns each run of white space into
    // one space, so a phrase split over two lines is still found.
    for (const QString &part : {QStringLiteral("--ca-file"),
                                QStringLiteral("3 — документы соответствуют подписям, но "
                                               "подписавший не подтверждён"),
                                QStringLiteral("0 — все подписи верны и подписавшие подтверждены")})
        QVERIFY2(outcome.outText().simplified().contains(part), qPrintable(outcome.outText()));
}

void VerifyToolTest::realZip()
{
    if (!QFileInfo::exists(SignatureFixture::realZip()))
        QSKIP("the real ZIP is not here");
    // Passed without path(), because this archive lies outside the temporary folder.
    const ToolRun outcome = runTool({SignatureFixture::realZip()});
    const QStringList printed = outcome.outLines();
    QCOMPARE(outcome.exitCode, 3);
    QCOMPARE(printed.size(), 1);
    // Uses contains() rather than a comparison from the start, as the line begins with the
    // archive's location and the name of the extract inside it.
    QVERIFY2(printed.at(0).contains(QStringLiteral(".xml: Документ соответствует подписи, но подписавший не "
                                                   "подтверждён; файл сертификатов удостоверяющих центров не указан, "
                                                   "цепочка сертификатов не проверена; сертификат выдан на имя: "
                                                   "Росреестр; подписано 05.04.2022 12:22:19 UTC")),
             qPrintable(printed.at(0)));
}

// Creates a QCoreApplication, so no display is needed. The .moc include must stay below the class,
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_GUILESS_MAIN(VerifyToolTest)
#include "tst_verifytool.moc"
