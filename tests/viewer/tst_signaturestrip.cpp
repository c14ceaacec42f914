/*
 * Drives a real DocumentPane on an offscreen directory of files and compares what its signature
 * strip says, in state, wording and colour, with what each document and signature pair deserves.
 * Each test gets a fresh directory and an emptied settings file, puts a document and its signature
 * there, then builds the pane and opens the file by name. The settings have to be written before
 * the pane is built, because the checker is loaded at that point. Results arrive through the
 * signatureChecked signal, so the tests wait on the event loop. The last test also renders the
 * page to PDF and compares its text with the text on screen.
 */
#include "GuiTestMain.h"
#include "SignatureFixture.h"
#include "SignatureMaker.h"
#include "ZipFixture.h"
#include "LocalCupsServer.h"

#include "app/viewer/DocumentPane.h"
#include "app/viewer/SignatureStrip.h"
#include "app/viewer/ZipDeliveries.h"
#include "settings/APPConfig.h"
#include "settings/RenderSettingsLoader.h"
#include "settings/SignatureSettingsLoader.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "engine/signature/GostEngine.h"
#include "engine/signature/SignatureChecker.h"
#include "engine/signature/SignatureResultCache.h"

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

// QTest::addColumn and QFETCH pass column values by their meta type, so the enum has to be
// declared as one before the data function uses it.
Q_DECLARE_METATYPE(SignatureStrip::State)

namespace {

// The real 1.9 MB extract rendered and its signature checked, on a slow machine.
constexpr int kCheckTimeoutMs = 60000;

} // namespace

// The signature strip above the shown extract, checked off the user-interface
// thread, with the CA file of the settings file or without one.
class SignatureStripTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void stripTellsTheCheck_data();
    void stripTellsTheCheck();
    void zipDeliveryChecked();
    void stripFollowsTheShownExtract();
    void printedPagesCarryTheStamp();

private:
    // The pane with the signature check of the settings file as it is now.
    void openPane(BrowserContext &browsers, std::shared_ptr<const SignatureChecker> signatures = {});
    void openPane() { openPane(m_browsers); }
    // Opens the named file and waits until the strip tells its check.
    bool selectAndWaitForCheck(const QString &name);
    // Replaces the whole settings file. A pane that is already open keeps the checker it was
    // given, so call this before openPane().
    void writeSettings(const QByteArray &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_pane so that it is destroyed after it: the pane holds views made from this
    // context.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<DocumentPane> m_pane;
    SignatureMaker m_maker;
};

// The signer is set up once for the whole run. If that fails, QtTest runs none of the test
// functions.
void SignatureStripTest::initTestCase()
{
    QVERIFY2(m_maker.make(GostEngine::defaultPath()), qPrintable(m_maker.error()));
}

// Runs before each data row as well as before each test, so no row sees the files or the CAFile
// entry of the row before it.
void SignatureStripTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeSettings({});
}

void SignatureStripTest::cleanup()
{
    // Checks run in the global thread pool and may still be reading files, so they get time to end
    // before the pane and then the directory go away.
    QThreadPool::globalInstance()->waitForDone(kCheckTimeoutMs);
    m_pane.reset();
    m_dir.reset();
}

// A failed QVERIFY returns from this helper only, and the calling test goes on to its next line.
// The file is flushed and closed when the local QFile goes out of scope.
void SignatureStripTest::writeSettings(const QByteArray &text)
{
    QFile settings(GetSettingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(text);
}

// Without a given checker, one is loaded from the settings file as it stands at this moment. The
// test that shares a checker between the pane and the page rendering passes its own.
void SignatureStripTest::openPane(BrowserContext &browsers, std::shared_ptr<const SignatureChecker> signatures)
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("tmp")));
    m_pane = std::make_unique<DocumentPane>(browsers,
                                            std::make_shared<ZipDeliveries>(m_dir->filePath(QStringLiteral("tmp"))),
                                            signatures ? signatures : loadSignatureChecker());
    m_pane->resize(600, 400);
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
}

bool SignatureStripTest::selectAndWaitForCheck(const QString &name)
{
    // The spy is connected before open(), so the signal of this very document is counted. wait()
    // runs the event loop, which the result from the worker thread needs in order to reach the
    // pane.
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    m_pane->open(m_dir->filePath(name));
    if (!checked.wait(kCheckTimeoutMs)) {
        qWarning("the signature of %s was not checked", qPrintable(name));
        return false;
    }
    return true;
}

// The kind selects how stripTellsTheCheck() builds the files, and its spelling matters: a "made"
// prefix means a generated signature, and a " CA" suffix means the settings name a CA file. Each
// text in the last column must occur in the strip.
void SignatureStripTest::stripTellsTheCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SignatureStrip::State>("state");
    QTest::addColumn<QStringList>("says");
    const QStringList signer{QStringLiteral("Шибаева Анна Сергеевна"), QStringLiteral("Филиал ФГБУ"),
                             QStringLiteral("22.11.2016 14:52:29"), QStringLiteral("393274175551273810639155"),
                             QStringLiteral("с 22.12.2015 по 22.12.2030")};
    const QString notConfirmed = QStringLiteral("соответствует электронной подписи, но подписавший не подтверждён");
    const QStringList nameTheCaFile{QStringLiteral("Norvalis.ini: раздел [Signature], ключ CAFile"),
                                    QStringLiteral("корневых и промежуточных сертификатов")};
    QTest::newRow("real, no CA file") << "intact" << SignatureStrip::State::NotTrusted
                                      << signer + nameTheCaFile
                                             + QStringList{notConfirmed, "Сертификат выдан на имя: Шибаева",
                                                           "Файл сертификатов удостоверяющих центров не указан"};
    // The same document and signature as in the row above; only the CA file differs, and that
    // alone moves the state from NotTrusted to Verified.
    QTest::newRow("real, chain checked") << "root CA" << SignatureStrip::State::Verified
                                         << signer
                                                + QStringList{"Электронная подпись верна", "Подписал: Шибаева",
                                                              "Цепочка сертификатов проверена"};
    QTest::newRow("CA that did not issue it") << "unrelated CA" << SignatureStrip::State::NotTrusted
                                              << QStringList{notConfirmed, "которого нет в файле сертификатов УЦ",
                                                             "должен содержать корневой и промежуточные"};
    QTest::newRow("made: RSA «Росреестр»")
        << "made RSA" << SignatureStrip::State::NotTrusted
        << nameTheCaFile
               + QStringList{notConfirmed, "Подписано алгоритмом RSA, а не ГОСТ", "Сертификат выдан на имя: Росреестр"};
    QTest::newRow("made: chain to the CA file")
        << "made chain CA" << SignatureStrip::State::Verified
        << QStringList{"Электронная подпись верна", "Подписал: Тестовый подписант",
                       "Цепочка сертификатов проверена на момент подписания"};
    // No CA file is set for this row or those below it: a mismatch, an unreadable signature and a
    // missing one are told without any chain check.
    QTest::newRow("one byte changed") << "changed" << SignatureStrip::State::Mismatch
                                      << QStringList{"не соответствует", "изменён после подписания"};
    QTest::newRow("signature of another document")
        << "other" << SignatureStrip::State::Mismatch << QStringList{"не соответствует"};
    QTest::newRow("signature not CMS") << "not CMS" << SignatureStrip::State::CannotCheck
                                       << QStringList{"не удалось проверить", "CMS"};
    QTest::newRow("truncated signature") << "truncated" << SignatureStrip::State::CannotCheck
                                         << QStringList{"не удалось проверить"};
    QTest::newRow("no signature") << "none" << SignatureStrip::State::NoSignature << QStringList{"подпись не найдена"};
}

void SignatureStripTest::stripTellsTheCheck()
{
    QFETCH(QString, kind);
    QFETCH(SignatureStrip::State, state);
    QFETCH(QStringList, says);
    // Rows with generated signatures need no real extract, so they run even where the others are
    // skipped.
    const bool made = kind.startsWith(QLatin1String("made"));
    if (!made && !SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    const QString caFile = m_dir->filePath(QStringLiteral("ca/roots.pem"));
    QVERIFY(QDir().mkpath(QFileInfo(caFile).path()));
    QByteArray document;
    QByteArray signature;
    if (made) {
        document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract>Выписка</extract>\n";
        const bool rsa = kind == QLatin1String("made RSA");
        signature =
            m_maker.sign(rsa ? SignatureMaker::Signer::RsaRegistry : SignatureMaker::Signer::GostChain, document);
        // Only the root goes into the CA file. The RSA row writes none, since its kind does not
        // end with " CA" and the settings stay empty.
        if (!rsa)
            QVERIFY(m_maker.writeCa(SignatureMaker::Ca::Root, caFile));
    } else {
        document = SignatureFixture::read(SignatureFixture::realXml());
        signature = SignatureFixture::read(SignatureFixture::realSignature());
    }
    // The middle byte becomes 'a', or 'b' if it was 'a' already, so the content differs for
    // certain while its length stays the same.
    if (kind == QLatin1String("changed"))
        document[document.size() / 2] = document.at(document.size() / 2) == 'a' ? 'b' : 'a';
    else if (kind == QLatin1String("other"))
        document = SignatureFixture::read(SignatureFixture::otherXml());
    else if (kind == QLatin1String("not CMS"))
        signature = "<?xml version=\"1.0\"?><Signature>не подпись</Signature>";
    else if (kind == QLatin1String("truncated"))
        signature.truncate(signature.size() / 2);
    // The trusted certificate is taken out of the signature itself, from the bytes read above, so
    // the chain of the real signature ends in the CA file.
    if (kind == QLatin1String("root CA"))
        QVERIFY(SignatureFixture::writeCertificate(signature, SignatureFixture::Certificate::SelfSigned, caFile));
    else if (kind == QLatin1String("unrelated CA"))
        QVERIFY(SignatureFixture::writeUnrelatedCertificate(caFile));
    // The leading space in the suffix counts: "root CA", "unrelated CA" and "made chain CA" match,
    // while "made RSA" does not. All other kinds keep the empty file from init().
    if (kind.endsWith(QLatin1String(" CA")))
        writeSettings("[Signature]\r\nCAFile=" + QFile::encodeName(caFile) + "\r\n");
    // The signature is found by its name next to the document: doc_xml.sig belongs to doc.xml. For
    // the kind "none" the document lies there alone.
    QVERIFY(SignatureFixture::write(m_dir->filePath(QStringLiteral("doc.xml")), document));
    if (kind != QLatin1String("none"))
        QVERIFY(SignatureFixture::write(m_dir->filePath(QStringLiteral("doc_xml.sig")), signature));

    openPane();
    QVERIFY(selectAndWaitForCheck(QStringLiteral("doc.xml")));
    SignatureStrip *strip = m_pane->signatureStrip();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->state(), state);
    for (const QString &part : says)
        QVERIFY2(strip->text().contains(part), qPrintable(part + QLatin1String(" in ") + strip->text()));
    // Green for a confirmed signer only; amber when not confirmed; red for a mismatch.
    const QColor background = strip->background();
    const bool green = background.green() > background.red() && background.green() > background.blue();
    // Compared both ways: a Verified strip has to be green, and any other state must not be.
    QCOMPARE(green, state == SignatureStrip::State::Verified);
    if (state == SignatureStrip::State::NotTrusted)
        QVERIFY2(background.red() > background.green() && background.green() > background.blue(), "not amber");
    if (state == SignatureStrip::State::Mismatch)
        QVERIFY2(background.red() > 150 && background.green() < 100, "the strip is not red");
    // Case is ignored so that the phrase is caught in the middle of a sentence too. Verified is
    // left out because its own text, "Электронная подпись верна", contains it.
    if (state != SignatureStrip::State::Verified)
        QVERIFY2(!strip->text().contains(QStringLiteral("Подпись верна"), Qt::CaseInsensitive),
                 qPrintable(strip->text()));
    // Whole sentences, each with a capital, and none said twice.
    const QString plain = QTextDocumentFragment::fromHtml(strip->text()).toPlainText().simplified();
    QVERIFY2(plain.endsWith(QLatin1Char('.')), qPrintable(plain));
    // Splits at white space that follows a full stop, exclamation or question mark. "22.11.2016
    // 14:52:29" stays whole because no space follows its dots, and so does "Norvalis.ini".
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+(?=\\S)"));
    const QStringList sentences = plain.split(sentenceEnd, Qt::SkipEmptyParts);
    // Tests for "not lower case" rather than "upper case", so a sentence may also begin with a
    // digit or a quotation mark.
    for (const QString &sentence : sentences)
        QVERIFY2(!sentence.at(0).isLower(), qPrintable(sentence + QLatin1String(" in ") + plain));
    QVERIFY2(plain.count(QStringLiteral("изменён после подписания")) <= 1, qPrintable(plain));
}

// Both signatures of a real ZIP delivery (GOST R 34.10-2012) lie in the same
// ZIP; the unpacked extract is checked against its neighbour.
void SignatureStripTest::zipDeliveryChecked()
{
    if (!SignatureFixture::realDataPresent() || !QFileInfo::exists(SignatureFixture::realZip()))
        QSKIP("the real ZIP is not here");
    QVERIFY(QFile::copy(SignatureFixture::realZip(), m_dir->filePath(QStringLiteral("delivery.zip"))));
    openPane();
    QVERIFY(selectAndWaitForCheck(QStringLiteral("delivery.zip")));
    SignatureStrip *strip = m_pane->signatureStrip();
    // The settings are empty here, so a signature that matches still leaves its signer
    // unconfirmed.
    QCOMPARE(strip->state(), SignatureStrip::State::NotTrusted);
    QVERIFY2(strip->text().contains(QStringLiteral("Сертификат выдан на имя: Росреестр")), qPrintable(strip->text()));
}

// A check that ends after another extract was chosen does not speak for it.
void SignatureStripTest::stripFollowsTheShownExtract()
{
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    QVERIFY(SignatureFixture::write(m_dir->filePath(QStringLiteral("a-signed.xml")),
                                    SignatureFixture::read(SignatureFixture::realXml())));
    // The other naming form: the suffix is added to the full file name, unlike doc_xml.sig above.
    QVERIFY(SignatureFixture::write(m_dir->filePath(QStringLiteral("a-signed.xml.sig")),
                                    SignatureFixture::read(SignatureFixture::realSignature())));
    QVERIFY(SignatureFixture::write(m_dir->filePath(QStringLiteral("b-plain.xml")), "<?xml version=\"1.0\"?><E/>"));
    openPane();
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    // The event loop does not run between the two calls, so a queued result of the first check
    // cannot be delivered before the second file is chosen.
    m_pane->open(m_dir->filePath(QStringLiteral("a-signed.xml")));
    m_pane->open(m_dir->filePath(QStringLiteral("b-plain.xml")));
    QVERIFY2(checked.wait(kCheckTimeoutMs), "no signature check ended");
    // The check of the first one has ended too and its result has been delivered.
    QVERIFY2(QThreadPool::globalInstance()->waitForDone(kCheckTimeoutMs), "the signature checks did not end");
    // waitForDone() blocks without running the event loop, so results posted by the workers are
    // still queued. Delivering them here gives a late result the chance to show up as a second
    // signal.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A signal for the first file would make this 2. The signal's first argument, tested next,
    // names the file it speaks for.
    QCOMPARE(checked.size(), 1);
    QVERIFY(checked.first().first().toString().endsWith(QLatin1String("b-plain.xml")));
    QCOMPARE(m_pane->signatureStrip()->state(), SignatureStrip::State::NoSignature);
}

// Print, preview and group print take the page's PDF: the stamp is in it,
// and not on the screen, where the strip tells the same. Without a CA file
// the signer is not confirmed: the page ends with our notice, not with the
// registry's stamp.
void SignatureStripTest::printedPagesCarryTheStamp()
{
    if (!SignatureFixture::realDataPresent() || !QFileInfo::exists(SignatureFixture::realZip()))
        QSKIP("the real ZIP is not here");
    QVERIFY(QFile::copy(SignatureFixture::realZip(), m_dir->filePath(QStringLiteral("delivery.zip"))));
    // As the program makes it: the strip and the stamp share one check.
    const auto results = std::make_shared<SignatureResultCache>();
    // One checker goes both into the render settings, for the stamp, and into the pane, for the
    // strip. Both therefore reach the same result cache.
    const auto signatures = loadSignatureChecker(results);
    BrowserContext browsers(loadRenderSettings(signatures));
    openPane(browsers, signatures);
    WebBrowser *view = m_pane->view();
    // Connected before the file is opened. The page may finish while the signature check is still
    // awaited, so the count is looked at first and wait() is called only if it is zero.
    QSignalSpy complete(view, &WebBrowser::documentComplete);
    QVERIFY(selectAndWaitForCheck(QStringLiteral("delivery.zip")));
    QVERIFY2(!complete.isEmpty() || complete.wait(kCheckTimeoutMs), "the extract was not shown");
    // The strip and the page both needed the result, yet the signature was verified once. Two
    // separate checkers without the shared cache would not show this.
    QCOMPARE(results->verifications(), 1);

    // The path stays empty if the PDF could not be written, which the next line turns into a
    // failure.
    const QString pdf = SignatureFixture::write(m_dir->filePath(QStringLiteral("printed.pdf")), view->renderPdf())
                            ? m_dir->filePath(QStringLiteral("printed.pdf"))
                            : QString();
    QVERIFY(!pdf.isEmpty());
    const QString printed = LocalCupsServer::pdfText(pdf);
    for (const QString &line : {QStringLiteral("Электронная подпись: подписавший не подтверждён"),
                                QStringLiteral("Сертификат в подписи (не подтверждён)"),
                                QStringLiteral("997677571357444803515711381783445926050")})
        QVERIFY2(printed.contains(line), qPrintable(line));
    QVERIFY(!printed.contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН")));
    QVERIFY(!printed.contains(QStringLiteral("Подпись верна")));

    QString onScreen;
    bool read = false;
    // The text comes asynchronously: the callback fills the two locals later, while the wait below
    // runs the event loop.
    view->view()->page()->toPlainText([&](const QString &text) {
        onScreen = text;
        read = true;
    });
    QTRY_VERIFY2_WITH_TIMEOUT(read, "the page's text did not arrive", kCheckTimeoutMs);
    // An empty text would pass the next test without proving anything.
    QVERIFY(!onScreen.isEmpty());
    QVERIFY(!onScreen.contains(QStringLiteral("подписавший не подтверждён")));
    m_pane.reset(); // before the browser context it uses
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
NORVALIS_GUI_TEST_MAIN(SignatureStripTest)
#include "tst_signaturestrip.moc"
