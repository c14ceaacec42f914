/*
 * Drives a DocumentPane in a shown window with files written on the spot, and checks what its
 * view, its two strips and its signals tell. A test writes its fixtures into a temporary folder,
 * connects spies, calls open() and waits on a signal or a state under a time limit. Work ends on
 * the global thread pool, so settle() drains that pool and the event queue before a test claims
 * that something did not happen. The pane, the folder and the signature cache are made anew for a
 * test row, while the browser context and the signature maker serve the whole run.
 */
#include "GuiTestMain.h"
#include "ModalAnswerer.h"
#include "SignatureMaker.h"
#include "TestTimeouts.h"
#include "ZipFixture.h"

#include "app/viewer/DocumentPane.h"
#include "app/viewer/SignatureStrip.h"
#include "app/viewer/ZipDeliveries.h"
#include "app/viewer/ZipStrip.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "engine/signature/GostEngine.h"
#include "engine/signature/SignatureChecker.h"
#include "engine/signature/SignatureResultCache.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <memory>

// Lets the state travel in a QVariant, which the State column of a test table and its QFETCH need.
// It has to stand at global scope, ahead of the first such use.
Q_DECLARE_METATYPE(SignatureStrip::State)

namespace {

// Several megabytes of XML through to a page, on a loaded two-core machine.
constexpr int kLargeDocumentTimeoutMs = 120000;

} // namespace

// The document pane on its own: an extract or a ZIP delivery shown under its
// strips, and every choice taking over from the one before at once.
class DocumentPaneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase() once before the tests, and init() and cleanup() around a test
    // function, again for each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void showsADocument_data();
    void showsADocument();
    void stripWaitsForItsOwnPage();
    void printWaitsForTheViewsPage_data();
    void printWaitsForTheViewsPage();
    void pdfWaitsForTheViewsPage_data();
    void pdfWaitsForTheViewsPage();
    void clearLeavesNothingOfTheDocument();
    void newChoiceTakesOverAtOnce_data();
    void newChoiceTakesOverAtOnce();
    void oneCheckPerShownExtract();

private:
    // Returns the full path, or an empty string when the file could not be written whole; callers
    // check for that before they open it.
    QString write(const QString &name, const QByteArray &content);
    // A signed extract (its signature beside it as name_xml.sig).
    QString writeSigned(const QString &name, const QByteArray &content);
    // Lets every worker end and hands their results to the pane.
    static bool settle();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared ahead of m_pane, so that on destruction it outlives the pane it was handed to.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    // Held here as well as by the checker, so that a test can read how many verifications were
    // really made.
    std::shared_ptr<SignatureResultCache> m_results;
    std::unique_ptr<DocumentPane> m_pane;
    SignatureMaker m_maker;
};

// The name goes in as it is, so it must hold no XML markup. A row takes about 80 bytes in UTF-8,
// two for a Cyrillic letter: 20000 rows make some 1.6 MB and 30000 some 2.5 MB, enough to keep a
// page on its way while a test acts.
static QByteArray extract(const QByteArray &name, int rows = 0)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Extract><Name>" + name + "</Name>";
    for (int row = 0; row < rows; ++row)
        text += "<Row>Строка реестра с данными об объекте " + QByteArray::number(row) + "</Row>\n";
    return text + "</Extract>\n";
}

void DocumentPaneTest::initTestCase()
{
    // The signed fixtures depend on this. If it fails, Qt Test runs none of the tests, and the
    // maker's own error is what gets printed.
    QVERIFY2(m_maker.make(GostEngine::defaultPath()), qPrintable(m_maker.error()));
}

void DocumentPaneTest::init()
{
    // A new folder per row lets tests use the same names, such as first.xml, without meeting each
    // other's files or signatures.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("unpacked")));
    m_results = std::make_shared<SignatureResultCache>();
    // The checker gets the cache made just above, so verifications() counts from zero in each row.
    m_pane = std::make_unique<DocumentPane>(
        m_browsers, std::make_shared<ZipDeliveries>(m_dir->filePath(QStringLiteral("unpacked"))),
        std::make_shared<SignatureChecker>(QString(), m_results));
    m_pane->resize(600, 400);
    // A child widget counts as visible only while its window is shown; without this the
    // isVisible() checks on the strips would fail whatever the pane did.
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
}

void DocumentPaneTest::cleanup()
{
    // Workers must end while the pane and the folder they work for still exist, so this comes
    // before either is let go.
    QVERIFY(settle());
    // The pane goes before the folder whose files it shows.
    m_pane.reset();
    m_dir.reset();
}

bool DocumentPaneTest::settle()
{
    // False means that a worker was still running at the time limit, so nothing can be said yet
    // about late results.
    if (!QThreadPool::globalInstance()->waitForDone(kDocumentTimeoutMs))
        return false;
    // A finished worker may have left its result as an event queued for this thread. The pool
    // being idle is therefore not enough: the queue is delivered too, or a late result would
    // escape the checks that follow.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

QString DocumentPaneTest::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The file is closed as the function returns, so the
    // caller gets a path whose content is complete.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

QString DocumentPaneTest::writeSigned(const QString &name, const QByteArray &content)
{
    // Signs the very bytes that are written below; a signature over anything else would not match
    // the extract.
    const QByteArray signature = m_maker.sign(SignatureMaker::Signer::GostChain, content);
    // The signature is put in place before the extract, signed.xml getting signed_xml.sig.
    // replace() changes its string, hence the copy of name, which is still needed for the extract
    // itself.
    if (signature.isEmpty()
        || write(QString(name).replace(QLatin1String(".xml"), QLatin1String("_xml.sig")), signature).isEmpty())
        return QString();
    return write(name, content);
}

void DocumentPaneTest::showsADocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("zipButtons");
    QTest::addColumn<SignatureStrip::State>("strip");
    QTest::newRow("plain extract") << "plain" << true << 0 << SignatureStrip::State::NoSignature;
    QTest::newRow("signed extract") << "signed" << true << 0 << SignatureStrip::State::NotTrusted;
    QTest::newRow("ZIP of two") << "zip" << true << 2 << SignatureStrip::State::NoSignature;
    // A ZIP that cannot be unpacked still ends with a complete page and the commands ready, but
    // with no extract there is no signature to tell of. A file that is gone, below, never becomes
    // ready.
    QTest::newRow("broken ZIP") << "broken zip" << true << 0 << SignatureStrip::State::Hidden;
    QTest::newRow("file that is gone") << "gone" << false << 0 << SignatureStrip::State::Hidden;
}

void DocumentPaneTest::showsADocument()
{
    QFETCH(QString, kind);
    QFETCH(bool, ready);
    QFETCH(int, zipButtons);
    QFETCH(SignatureStrip::State, strip);
    QString path;
    if (kind == QLatin1String("plain"))
        path = write(QStringLiteral("plain.xml"), extract("Простая"));
    else if (kind == QLatin1String("signed"))
        path = writeSigned(QStringLiteral("signed.xml"), extract("Подписанная"));
    else if (kind == QLatin1String("zip"))
        QVERIFY(ZipFixture::write(
            path = m_dir->filePath(QStringLiteral("two.zip")),
            {ZipFixture::file("a.xml", extract("Первая")), ZipFixture::file("b.xml", extract("Вторая"))}));
    else if (kind == QLatin1String("broken zip"))
        path = write(QStringLiteral("broken.zip"), "PK\x03\x04 не архив");
    else
        path = m_dir->filePath(QStringLiteral("gone.xml"));
    QVERIFY(!path.isEmpty());

    QSignalSpy readySpy(m_pane.get(), &DocumentPane::readyChanged);
    // Connected before open(), so that a signal sent early is not missed.
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    m_pane->open(path);
    // open() switches at once: the new path is already told while the page is not ready yet.
    QVERIFY(!m_pane->isReady());
    QCOMPARE(m_pane->documentPath(), path);
    if (ready)
        QTRY_VERIFY2_WITH_TIMEOUT(m_pane->isReady(), "the page did not become complete", kDocumentTimeoutMs);
    // The check may have been told during the wait for the page. wait() returns only on a new
    // emission, so the spy is looked at first.
    if (strip != SignatureStrip::State::Hidden)
        QVERIFY2(!checked.isEmpty() || checked.wait(kDocumentTimeoutMs), "the signature was not checked");
    // For the file that is gone nothing was waited for so far; only after this does "not ready"
    // mean that it stays so.
    QVERIFY(settle());
    QCOMPARE(m_pane->isReady(), ready);
    QCOMPARE(m_pane->deliveryStrip()->extracts().size(), zipButtons);
    // The strip appears from two extracts on: 2 buttons show it, 0 leave it hidden.
    QCOMPARE(m_pane->deliveryStrip()->isVisible(), zipButtons > 1);
    QCOMPARE(m_pane->signatureStrip()->state(), strip);
}

// The strip tells the check of an extract only once that extract's page is
// shown: never above the page of the extract shown before it, even when the
// check ends long before the page.
void DocumentPaneTest::stripWaitsForItsOwnPage()
{
    const QString first = writeSigned(QStringLiteral("first.xml"), extract("Первая"));
    // Two megabytes of rows: the page takes a while, its check a moment.
    const QString second = writeSigned(QStringLiteral("second.xml"), extract("Вторая", 30000));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    m_pane->open(first);
    QVERIFY2(checked.wait(kDocumentTimeoutMs), "the first extract's signature was not checked");
    QCOMPARE(m_pane->signatureStrip()->state(), SignatureStrip::State::NotTrusted);

    // The starting values are ones the checks below reject, so they pass only if the slot really
    // recorded something.
    bool readyWhenTold = false;
    int viewStateWhenTold = WebBrowser::Uninitialized;
    QUrl pageWhenTold;
    // Connected after the first extract was told, so it records the second one only. The state is
    // taken inside the signal, since by the time wait() returns the view could have moved on.
    connect(m_pane.get(), &DocumentPane::signatureChecked, this, [&] {
        readyWhenTold = m_pane->isReady();
        viewStateWhenTold = m_pane->view()->ReadyState();
        pageWhenTold = m_pane->view()->documentUrl();
    });
    // Drops the first extract's signal, so that first() below is the second's.
    checked.clear();
    m_pane->open(second);
    // No event has been processed since open(): the strip must go within the call itself.
    QCOMPARE(m_pane->signatureStrip()->state(), SignatureStrip::State::Hidden);
    QVERIFY2(checked.wait(kLargeDocumentTimeoutMs), "the second extract's signature was not told");
    QCOMPARE(checked.first().first().toString(), second);
    QVERIFY2(readyWhenTold, "the strip told the check above the page of the extract before");
    // The commands come once the page is made; the strip only with the page in the view.
    QCOMPARE(viewStateWhenTold, int(WebBrowser::Complete));
    // Takes what follows the last slash, so a path ending in /second.xml gives second.xml.
    QCOMPARE(pageWhenTold.path().section(QLatin1Char('/'), -1), QStringLiteral("second.xml"));
}

void DocumentPaneTest::printWaitsForTheViewsPage_data()
{
    QTest::addColumn<bool>("newChoiceMeanwhile");
    QTest::newRow("the page comes") << false;
    QTest::newRow("another extract is chosen meanwhile") << true;
}

// The print commands come as soon as the page is made, before the view has
// laid it out: printing then waits for the view, and prints only the extract
// it was given for.
void DocumentPaneTest::printWaitsForTheViewsPage()
{
    QFETCH(bool, newChoiceMeanwhile);
    const QString first = write(QStringLiteral("first.xml"), extract("Первая", 20000));
    const QString other = write(QStringLiteral("other.xml"), extract("Другая"));
    QVERIFY(!first.isEmpty() && !other.isEmpty());
    ModalAnswerer answers;
    int viewStateAtDialog = WebBrowser::Uninitialized;
    QUrl pageAtDialog;
    // Notes what the view holds at the moment the dialog stands, then rejects the dialog; print()
    // could not return while it stayed open.
    answers.setStandingAnswer([&](QWidget *modal) {
        viewStateAtDialog = m_pane->view()->ReadyState();
        pageAtDialog = m_pane->view()->documentUrl();
        ModalAnswerer::reject()(modal);
    });
    int viewStateAtReady = WebBrowser::Uninitialized;
    bool printed = false;
    QMetaObject::Connection onReady = connect(m_pane.get(), &DocumentPane::readyChanged, this, [&](bool ready) {
        if (!ready || printed)
            return;
        // Set before print(), which runs events while it waits: readyChanged(true) for the other
        // extract may arrive meanwhile and must not print again.
        printed = true;
        viewStateAtReady = m_pane->view()->ReadyState();
        // Asked before the wait has begun: the view cannot have the page by then.
        if (newChoiceMeanwhile)
            QTimer::singleShot(0, m_pane.get(), [&] { m_pane->open(other); });
        m_pane->print(); // returns once the dialog is closed, or at once when cancelled
    });
    m_pane->open(first);
    QTRY_VERIFY2_WITH_TIMEOUT(printed, "the print commands did not come", kLargeDocumentTimeoutMs);
    // The slot refers to local variables and has done its work by now.
    disconnect(onReady);
    // Guards the test itself: had the view been complete already, print() would have had nothing
    // to wait for.
    QVERIFY2(viewStateAtReady != WebBrowser::Complete, "the print commands waited for the view's layout");
    QVERIFY(settle());
    if (newChoiceMeanwhile) {
        // No dialog may have appeared, for either extract; the message lists those that did.
        QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.seen().join(QLatin1Char(' '))));
        QCOMPARE(m_pane->documentPath(), other);
        return;
    }
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(viewStateAtDialog, int(WebBrowser::Complete));
    QCOMPARE(pageAtDialog.path().section(QLatin1Char('/'), -1), QStringLiteral("first.xml"));
}

void DocumentPaneTest::pdfWaitsForTheViewsPage_data()
{
    // The same two rows serve both tests, so the column name has to suit the QFETCH in each.
    printWaitsForTheViewsPage_data();
}

// "Сохранить как PDF…" waits as printing does: the PDF is the page of the
// extract it was asked for, and none when another one was chosen meanwhile.
void DocumentPaneTest::pdfWaitsForTheViewsPage()
{
    QFETCH(bool, newChoiceMeanwhile);
    const QString first = write(QStringLiteral("first.xml"), extract("Первая", 20000));
    const QString other = write(QStringLiteral("other.xml"), extract("Другая"));
    QVERIFY(!first.isEmpty() && !other.isEmpty());
    bool asked = false;
    QByteArray pdf;
    int viewStateAfter = WebBrowser::Uninitialized;
    QMetaObject::Connection onReady = connect(m_pane.get(), &DocumentPane::readyChanged, this, [&](bool ready) {
        if (!ready || asked)
            return;
        // The wait below cannot see this too early: the slot runs inside its event processing, so
        // pdf is filled before the condition is looked at again.
        asked = true;
        if (newChoiceMeanwhile)
            QTimer::singleShot(0, m_pane.get(), [&] { m_pane->open(other); });
        pdf = m_pane->pdf();
        viewStateAfter = m_pane->view()->ReadyState();
    });
    m_pane->open(first);
    QTRY_VERIFY2_WITH_TIMEOUT(asked, "the print commands did not come", kLargeDocumentTimeoutMs);
    disconnect(onReady);
    if (newChoiceMeanwhile) {
        QVERIFY2(pdf.isEmpty(), "a PDF was made after another extract was chosen");
        return;
    }
    QVERIFY2(pdf.startsWith("%PDF-"), pdf.left(40).constData());
    QCOMPARE(viewStateAfter, int(WebBrowser::Complete));
    QCOMPARE(m_pane->documentPath(), first);
}

// After clear() (a change of folder) neither the page nor a strip speaks of
// the document, and a check or unpacking that ends afterwards shows nothing.
void DocumentPaneTest::clearLeavesNothingOfTheDocument()
{
    const QString shown = writeSigned(QStringLiteral("shown.xml"), extract("Показанная"));
    const QString pending = writeSigned(QStringLiteral("pending.xml"), extract("Ждущая"));
    QString zip = m_dir->filePath(QStringLiteral("pending.zip"));
    QVERIFY(ZipFixture::write(
        zip, {ZipFixture::file("a.xml", extract("Первая")), ZipFixture::file("b.xml", extract("Вторая"))}));
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    m_pane->open(shown);
    QVERIFY2(checked.wait(kDocumentTimeoutMs), "the signature was not checked");
    // Makes sure that there is a strip for clear() to take away.
    QVERIFY(m_pane->signatureStrip()->isVisible());

    for (const QString &path : {pending, zip}) {
        checked.clear();
        QSignalSpy delivered(m_pane.get(), &DocumentPane::deliveryOpened);
        m_pane->open(path);
        // Follows open() with no events in between, so the results of the check or the unpacking
        // cannot have been delivered yet.
        m_pane->clear();
        QVERIFY(m_pane->documentPath().isEmpty());
        QVERIFY(!m_pane->isReady());
        QVERIFY(!m_pane->signatureStrip()->isVisible());
        QVERIFY(!m_pane->deliveryStrip()->isVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(m_pane->view()->ReadyState() == WebBrowser::Complete,
                                  "the view did not show the empty page", kDocumentTimeoutMs);
        // Gives the abandoned work time to end; the checks made right after clear() are then
        // repeated on what it left.
        QVERIFY(settle());
        QCOMPARE(m_pane->view()->documentUrl(), QUrl(QStringLiteral("about:blank")));
        QVERIFY2(!m_pane->isReady(), "the print commands work on an empty pane");
        QVERIFY(checked.isEmpty());
        QVERIFY(delivered.isEmpty());
        QVERIFY(!m_pane->signatureStrip()->isVisible());
        QVERIFY(!m_pane->deliveryStrip()->isVisible());
    }
}

// A choice made while the one before is still on its way (unpacking, its
// signature check, its page) is shown at once; what ends later for the one
// before shows nowhere.
void DocumentPaneTest::newChoiceTakesOverAtOnce_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("after a ZIP") << "zip";
    QTest::newRow("after a signed extract") << "signed";
    QTest::newRow("after a large extract") << "large";
}

void DocumentPaneTest::newChoiceTakesOverAtOnce()
{
    QFETCH(QString, before);
    QString first;
    if (before == QLatin1String("zip"))
        QVERIFY(ZipFixture::write(
            first = m_dir->filePath(QStringLiteral("first.zip")),
            {ZipFixture::file("a.xml", extract("Первая")), ZipFixture::file("b.xml", extract("Вторая"))}));
    else if (before == QLatin1String("signed"))
        first = writeSigned(QStringLiteral("first.xml"), extract("Первая"));
    else
        first = write(QStringLiteral("first.xml"), extract("Большая", 30000));
    const QString small = write(QStringLiteral("small.xml"), extract("Маленькая"));
    QVERIFY(!first.isEmpty() && !small.isEmpty());

    QSignalSpy readySpy(m_pane.get(), &DocumentPane::readyChanged);
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    QSignalSpy delivered(m_pane.get(), &DocumentPane::deliveryOpened);
    // The two calls follow each other without events in between, so the first choice is still
    // unfinished when the second comes.
    m_pane->open(first);
    m_pane->open(small);
    // Both conditions are needed, as the pane becomes ready before the view has laid the page out.
    QTRY_VERIFY2_WITH_TIMEOUT(m_pane->isReady() && m_pane->view()->ReadyState() == WebBrowser::Complete,
                              "small.xml was not shown", kLargeDocumentTimeoutMs);
    QCOMPARE(m_pane->view()->documentUrl().path().section(QLatin1Char('/'), -1), QStringLiteral("small.xml"));
    QVERIFY(settle());
    QVERIFY(delivered.isEmpty());
    QVERIFY(!m_pane->deliveryStrip()->isVisible());
    // One signal in all, and for small.xml: a check of the first extract must not be told, even if
    // it was completed.
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first().first().toString(), small);
    QCOMPARE(m_pane->signatureStrip()->state(), SignatureStrip::State::NoSignature);
    // Ready was told once; a second true would mean that the first page was announced too.
    QCOMPARE(readySpy.count(QList<QVariant>{true}), 1);
    // Asked again after settle(), since a late page of the first choice could have replaced the
    // right one.
    QCOMPARE(m_pane->view()->documentUrl().path().section(QLatin1Char('/'), -1), QStringLiteral("small.xml"));
}

// The strip and the stamp of printed pages share the checker: showing an
// extract, again and again, checks its signature once.
void DocumentPaneTest::oneCheckPerShownExtract()
{
    const QString path = writeSigned(QStringLiteral("signed.xml"), extract("Подписанная"));
    QVERIFY(!path.isEmpty());
    QSignalSpy checked(m_pane.get(), &DocumentPane::signatureChecked);
    for (int time = 0; time < 3; ++time) {
        m_pane->open(path);
        // The signal has to come on each opening, also when the result is already known.
        QVERIFY2(checked.wait(kDocumentTimeoutMs), "the signature was not checked");
        QVERIFY(m_pane->signatures().printStamp(path).contains(QStringLiteral("не подтверждён")));
    }
    // Three openings and three stamps, one verification: the other requests were answered from the
    // shared results.
    QCOMPARE(m_results->verifications(), 1);
}

NORVALIS_GUI_TEST_MAIN(DocumentPaneTest)
#include "tst_documentpane.moc"
