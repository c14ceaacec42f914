// Rendering extracts through their stylesheets: where the stylesheet and its
// parts come from (network, caches, local folder, files), what happens when
// they cannot be had, and what a stylesheet is not allowed to do.
#include "FixtureFiles.h"
#include "LocalHttpServer.h"
#include "TestCertificate.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/ResourceAddress.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtConcurrent>

#include <memory>

namespace {

// The same relative paths serve as addresses below remoteFolder and as file names below a local
// folder, so one list feeds the server, the local copies and the request counts. A file added to
// the set must be listed here, or the tests will neither serve nor copy it.
const QStringList stylesheetSet{
    QStringLiteral("main.xsl"),        QStringLiteral("base.xsl"),         QStringLiteral("parts/object.xsl"),
    QStringLiteral("parts/units.xml"), QStringLiteral("dict/regions.xml"),
};
// Starts and ends with a slash, because callers append file names to it directly and also put it
// straight after a host name.
const QByteArray remoteFolder = "/xsl/land/";

// Reads the page as UTF-8 whatever its MIME type says. Pages in another encoding have to be
// compared as bytes in page.html.
QString text(const RenderedPage &page)
{
    return QString::fromUtf8(page.html);
}

// The output argument lands at the top level, before the only template, where xsl:output must
// stand; body becomes the content of the template for the root. Both are inserted as they are, so
// they must already be well-formed XML. Declaring exsl as an extension prefix makes exsl:document
// an instruction that is carried out, not an element copied to the page.
QByteArray minimalStylesheet(const QByteArray &output, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
           "    xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n"
           + output + "\n<xsl:template match=\"/\">" + body + "</xsl:template>\n</xsl:stylesheet>\n";
}

} // namespace

// Renders extracts in this process against a small local HTTP server whose request counts show
// what was fetched. Qt Test calls init() and cleanup() around every data row, so each row has an
// empty work folder, an empty cache and a server that has counted nothing. The _data functions run
// before init(), when these members are still null, so rows hold placeholders such as @DIR@ that
// the test itself fills in.
class StylesheetRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void remoteStylesheetWithImportIncludeAndDictionaries();
    void secondRenderAsksTheNetworkNothing();
    void renderedOfflineFromDiskCache();
    void freshDiskCopyIsUsedWithoutAsking();
    void outdatedCopyIsRefreshed();
    void outdatedCopyUsedWhenRefreshFails_data();
    void outdatedCopyUsedWhenRefreshFails();
    void networkIsAskedAgainAfterOutage();
    void stylesheetFolderIsTriedBeforeNetwork();
    void localStylesheet_data();
    void localStylesheet();
    void editedLocalPartIsRecompiled();
    void missingDictionaryLeavesGap_data();
    void missingDictionaryLeavesGap();
    void silentServerIsAskedOncePerRender();
    void unavailableStylesheetNamesAddress_data();
    void unavailableStylesheetNamesAddress();
    void unavailablePartNamesAddress_data();
    void unavailablePartNamesAddress();
    void unusableStylesheetAddress_data();
    void unusableStylesheetAddress();
    void brokenStylesheet_data();
    void brokenStylesheet();
    void writingIsRefused_data();
    void writingIsRefused();
    void externalEntityInStylesheetIsNotLoaded();
    void remoteStylesheetCannotReadLocalFiles();
    void codeLoadsOnlyFromWhereItCameFrom_data();
    void codeLoadsOnlyFromWhereItCameFrom();
    void addressesThatDecodeAlikeAreNotConfused_data();
    void addressesThatDecodeAlikeAreNotConfused();
    void httpsTrustsSystemAndExtraCertificates_data();
    void httpsTrustsSystemAndExtraCertificates();
    void outputDeclarationGivesMimeType_data();
    void outputDeclarationGivesMimeType();
    void hugeExtractWithLongText();
    void parallelRendersShareTheStylesheet();
    void realExtractsWithStylesheetFolder_data();
    void realExtractsWithStylesheetFolder();

private:
    RenderSettings settings() const;
    QString path(const QString &relative) const;
    QString writeExtract(const QByteArray &href, const QString &name = QStringLiteral("extract.xml")) const;
    QString writeLocalStylesheet(const QByteArray &stylesheet) const;
    void serveStylesheetSet(LocalHttpServer &server) const;
    void copyStylesheetSet(const QString &folder) const;
    QByteArray mainUrl() const { return m_server->url(remoteFolder + "main.xsl"); }
    static void verifyLandPage(const RenderedPage &page);
    static void verifyDataBelowProblem(const RenderedPage &page, const QByteArray &address);

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<LocalHttpServer> m_server;
};

void StylesheetRenderTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<LocalHttpServer>();
    // Without these folders and a running server no check below would mean anything; a failure
    // here keeps the test function from running.
    QVERIFY(m_work->isValid() && m_cache->isValid());
    QVERIFY(m_server->start());
}

void StylesheetRenderTest::cleanup()
{
    m_server.reset();
    m_cache.reset();
    m_work.reset();
}

// The base that tests copy and then alter. Every renderer built from it uses the same m_cache
// folder, so two renderers in one test share the copies on disk but nothing in memory. Many tests
// rely on that to tell the two caches apart.
RenderSettings StylesheetRenderTest::settings() const
{
    RenderSettings settings;
    settings.cacheDir = m_cache->path();
    settings.connectTimeoutMs = 2000;
    settings.transferTimeoutMs = 5000;
    return settings;
}

QString StylesheetRenderTest::path(const QString &relative) const
{
    return m_work->filePath(relative);
}

// The href goes into the extract's bytes as given, without escaping, so it must be valid inside
// the attribute. The name may contain a folder, as in "выписки/extract.xml", which changes the
// place a relative href is resolved from.
QString StylesheetRenderTest::writeExtract(const QByteArray &href, const QString &name) const
{
    QByteArray extract = FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("land-extract.xml"));
    extract.replace("@HREF@", href);
    return FixtureFiles::write(path(name), extract);
}

// Puts the stylesheet next to the extract and refers to it by bare file name, so it counts as code
// that came with the extract unless the test makes the work folder its template folder.
QString StylesheetRenderTest::writeLocalStylesheet(const QByteArray &stylesheet) const
{
    FixtureFiles::write(path(QStringLiteral("local.xsl")), stylesheet);
    return writeExtract("local.xsl");
}

void StylesheetRenderTest::serveStylesheetSet(LocalHttpServer &server) const
{
    for (const QString &file : stylesheetSet) {
        server.serve(remoteFolder + file.toUtf8(),
                     FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("stylesheet/") + file));
    }
}

void StylesheetRenderTest::copyStylesheetSet(const QString &folder) const
{
    for (const QString &file : stylesheetSet) {
        FixtureFiles::write(folder + QLatin1Char('/') + file,
                            FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("stylesheet/") + file));
    }
}

// What each part of the stylesheet set puts on the page.
void StylesheetRenderTest::verifyLandPage(const RenderedPage &page)
{
    // The error text is compared first, so a failed render shows its reason in the log and not
    // just a different kind. A failing check returns from this helper only: the test is marked as
    // failed, but its caller goes on with the next line.
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString html = text(page);
    QVERIFY2(html.contains(QStringLiteral("Выписка из реестра недвижимости")), "imported template missing");
    QVERIFY2(html.contains(QStringLiteral("Регион: Москва")), "dictionary of the main stylesheet missing");
    QVERIFY2(html.contains(QStringLiteral("Земельный участок под жилую застройку")), "included template missing");
    QVERIFY2(html.contains(QStringLiteral("1520 кв. м")), "dictionary of the included stylesheet missing");
}

// A stylesheet that cannot be had leaves the extract's data in view: its XML
// tree, under what went wrong with which address and what to do about it.
void StylesheetRenderTest::verifyDataBelowProblem(const RenderedPage &page, const QByteArray &address)
{
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QVERIFY2(page.errorText.contains(ResourceAddress::forDisplay(address)), qPrintable(page.errorText));
    const QString html = text(page);
    QVERIFY(html.contains(QStringLiteral("lang=\"ru\"")));
    const qsizetype problem = html.indexOf(QStringLiteral("<p class=\"problem\">"));
    const qsizetype data = html.indexOf(QStringLiteral("77:01:0001001:1234"));
    // indexOf finds the first occurrence, so the cadastral number must not appear anywhere above
    // the problem paragraph. A missing number gives -1 and fails as well.
    QVERIFY2(problem >= 0 && data > problem, qPrintable(html.left(3000)));
    // Removes the page's own tags from a copy, so elements placed around names and values cannot
    // break up the text that is looked for. The extract's tags survive, as they are escaped as
    // &lt; and &gt;.
    const QString shown = QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QVERIFY(shown.contains(QStringLiteral("&lt;Name&gt;Земельный участок под жилую застройку&lt;/Name&gt;")));
}

void StylesheetRenderTest::remoteStylesheetWithImportIncludeAndDictionaries()
{
    serveStylesheetSet(*m_server);
    ExtractRenderer renderer(settings());
    const RenderedPage page = renderer.render(writeExtract(mainUrl()));
    verifyLandPage(page);
    QCOMPARE(page.mimeType, QByteArray("text/html; charset=utf-8"));
    // One request for each of the five files: a part used by several others, or needed again in
    // the transform, must not be fetched twice.
    for (const QString &file : stylesheetSet)
        QCOMPARE(m_server->requestCount(remoteFolder + file.toUtf8()), 1);
}

void StylesheetRenderTest::secondRenderAsksTheNetworkNothing()
{
    serveStylesheetSet(*m_server);
    // The same renderer is used for both renders, and the disk cache is deleted in between. Only
    // what the renderer keeps in memory can give the second page without a request.
    ExtractRenderer renderer(settings());
    const QString extract = writeExtract(mainUrl());
    verifyLandPage(renderer.render(extract));
    const int asked = m_server->totalRequestCount();
    QVERIFY(QDir(m_cache->path()).removeRecursively()); // the disk copies must not matter either
    verifyLandPage(renderer.render(extract));
    QCOMPARE(m_server->totalRequestCount(), asked);
}

void StylesheetRenderTest::renderedOfflineFromDiskCache()
{
    serveStylesheetSet(*m_server);
    const QString extract = writeExtract(mainUrl());
    verifyLandPage(ExtractRenderer(settings()).render(extract));
    m_server->stop();
    // A second renderer remembers nothing of the first, and the server is gone. The page can come
    // only from the copies in the shared cache folder, which must therefore include the imported
    // and included parts and both dictionaries.
    verifyLandPage(ExtractRenderer(settings()).render(extract));
}

void StylesheetRenderTest::freshDiskCopyIsUsedWithoutAsking()
{
    serveStylesheetSet(*m_server);
    const QString extract = writeExtract(mainUrl());
    verifyLandPage(ExtractRenderer(settings()).render(extract));
    const int asked = m_server->totalRequestCount();
    // Unlike the offline test, the server is still running and would answer, so only the unchanged
    // count shows that copies within their fresh period are used without a request.
    verifyLandPage(ExtractRenderer(settings()).render(extract));
    QCOMPARE(m_server->totalRequestCount(), asked);
}

void StylesheetRenderTest::outdatedCopyIsRefreshed()
{
    serveStylesheetSet(*m_server);
    RenderSettings outdating = settings();
    // With a fresh period of 0 seconds every stored copy is outdated at once, so the next render
    // has to ask the server again.
    outdating.cacheFreshSeconds = 0;
    ExtractRenderer renderer(outdating);
    const QString extract = writeExtract(mainUrl());
    verifyLandPage(renderer.render(extract));

    m_server->serve(remoteFolder + "dict/regions.xml", "<regions><region code=\"77\">Город Москва</region></regions>");
    const RenderedPage page = renderer.render(extract);
    QVERIFY(text(page).contains(QStringLiteral("Регион: Город Москва")));
    // One request for the first render and one for the refresh. The stylesheet kept in memory must
    // not bring the old dictionary along, although the stylesheet's own files have not changed.
    QCOMPARE(m_server->requestCount(remoteFolder + "dict/regions.xml"), 2);
}

void StylesheetRenderTest::outdatedCopyUsedWhenRefreshFails_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("server stopped") << "stopped";
    QTest::newRow("server error") << "500";
    QTest::newRow("not found any more") << "404";
}

void StylesheetRenderTest::outdatedCopyUsedWhenRefreshFails()
{
    QFETCH(QString, failure);
    serveStylesheetSet(*m_server);
    const QString extract = writeExtract(mainUrl());
    // Fills the disk cache while the server is healthy; the renderer used after the failure is a
    // new one and has just these copies to fall back on.
    verifyLandPage(ExtractRenderer(settings()).render(extract));
    const int asked = m_server->totalRequestCount();

    if (failure == QLatin1String("stopped")) {
        m_server->stop();
    } else {
        // Every file answers with the error, so no part of the page can come from a successful
        // refresh. The 404 row shows that even a definite "not found" does not displace a copy
        // that was loaded before.
        for (const QString &file : stylesheetSet)
            m_server->serve(remoteFolder + file.toUtf8(), "failed", failure.toInt());
    }
    RenderSettings outdating = settings();
    outdating.cacheFreshSeconds = 0;
    verifyLandPage(ExtractRenderer(outdating).render(extract));
    // A stopped server counts nothing, so only the answering ones can prove that a refresh was
    // tried. Without this check, a renderer that ignored the fresh period would pass too.
    if (failure != QLatin1String("stopped"))
        QVERIFY2(m_server->totalRequestCount() > asked, "the outdated copies were not refreshed");
}

void StylesheetRenderTest::networkIsAskedAgainAfterOutage()
{
    serveStylesheetSet(*m_server);
    RenderSettings outdating = settings();
    outdating.cacheFreshSeconds = 0;
    // One renderer lives through all three renders: server up, down and up again. A failure that
    // it remembered beyond the render in which it happened would keep the new dictionary from
    // appearing in the third.
    ExtractRenderer renderer(outdating);
    const QString extract = writeExtract(mainUrl());
    verifyLandPage(renderer.render(extract));

    m_server->stop();
    verifyLandPage(renderer.render(extract));
    // The extract was written before the outage and still names the old address, so the test
    // depends on the server coming back under the same one.
    QVERIFY(m_server->restart());
    m_server->serve(remoteFolder + "dict/regions.xml",
                    "<regions><region code=\"77\">Город федерального значения Москва</region></regions>");
    QVERIFY(text(renderer.render(extract)).contains(QStringLiteral("Город федерального значения Москва")));
}

void StylesheetRenderTest::stylesheetFolderIsTriedBeforeNetwork()
{
    const QString copies = path(QStringLiteral("copies"));
    copyStylesheetSet(copies + QStringLiteral("/127.0.0.1") + QString::fromUtf8(remoteFolder));
    RenderSettings withCopies = settings();
    withCopies.stylesheetDir = copies;
    verifyLandPage(ExtractRenderer(withCopies).render(writeExtract(mainUrl())));
    // The server runs but was given none of the files, so a single lookup that went past the
    // folder would be counted here.
    QCOMPARE(m_server->totalRequestCount(), 0);
}

void StylesheetRenderTest::localStylesheet_data()
{
    // The rows reach one and the same folder in different ways. Its name has spaces and Cyrillic
    // letters, so decoding of the href matters, and a relative href must be resolved from the
    // extract's folder and not from the current one.
    QTest::addColumn<QString>("extractName");
    QTest::addColumn<QString>("href"); // @DIR@: the stylesheet folder's absolute path

    QTest::newRow("relative, other folder") << "выписки/extract.xml"
                                            << "../стили и схемы/main.xsl";
    QTest::newRow("relative, subfolder") << "extract.xml"
                                         << "./стили и схемы/main.xsl";
    QTest::newRow("relative, percent-encoded")
        << "extract.xml"
        << "%D1%81%D1%82%D0%B8%D0%BB%D0%B8%20%D0%B8%20%D1%81%D1%85%D0%B5%D0%BC%D1%8B/main.xsl";
    QTest::newRow("file URL") << "extract.xml"
                              << "@URL@";
    QTest::newRow("absolute path") << "выписки/extract.xml"
                                   << "@DIR@/main.xsl";
}

void StylesheetRenderTest::localStylesheet()
{
    QFETCH(QString, extractName);
    QFETCH(QString, href);
    const QString folder = path(QStringLiteral("стили и схемы"));
    copyStylesheetSet(folder);
    // The work folder exists only from init() on, so absolute addresses cannot be written in the
    // rows. For the file URL, toEncoded() percent-encodes the spaces and Cyrillic letters of the
    // name.
    href.replace(QStringLiteral("@DIR@"), folder);
    href.replace(QStringLiteral("@URL@"),
                 QString::fromUtf8(QUrl::fromLocalFile(folder + QStringLiteral("/main.xsl")).toEncoded()));

    verifyLandPage(ExtractRenderer(settings()).render(writeExtract(href.toUtf8(), extractName)));
    QCOMPARE(m_server->totalRequestCount(), 0);
}

void StylesheetRenderTest::editedLocalPartIsRecompiled()
{
    const QString folder = path(QStringLiteral("xsl"));
    copyStylesheetSet(folder);
    ExtractRenderer renderer(settings());
    const QString extract = writeExtract("xsl/main.xsl");
    verifyLandPage(renderer.render(extract));

    QByteArray base = FixtureFiles::read(folder + QStringLiteral("/base.xsl"));
    // Changes an imported part and leaves main.xsl as it was. Watching only the main file would
    // miss the edit, and the renderer would go on using the stylesheet it compiled for the first
    // page.
    base.replace("Выписка из реестра недвижимости", "Обновлённый заголовок выписки");
    FixtureFiles::write(folder + QStringLiteral("/base.xsl"), base);
    QVERIFY(text(renderer.render(extract)).contains(QStringLiteral("Обновлённый заголовок выписки")));
}

void StylesheetRenderTest::missingDictionaryLeavesGap_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("gap");

    // The expected gap is the label followed directly by the next tag, so the value is really
    // absent and has not been replaced by an error text.
    QTest::newRow("main's dictionary not found") << QByteArray("dict/regions.xml") << 404 << "Регион: <";
    QTest::newRow("included part's dictionary fails") << QByteArray("parts/units.xml") << 500 << "Площадь: 1520 <";
    QTest::newRow("dictionary is not XML") << QByteArray("dict/regions.xml") << 200 << "Регион: <";
}

void StylesheetRenderTest::missingDictionaryLeavesGap()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(int, status);
    QFETCH(QString, gap);
    serveStylesheetSet(*m_server);
    // Overrides one file of the complete set. With status 200 the fetch succeeds and the broken
    // XML is the failure; with 404 or 500 the body does not matter.
    m_server->serve(remoteFolder + dictionary, "<broken", status);

    const RenderedPage page = ExtractRenderer(settings()).render(writeExtract(mainUrl()));
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString html = text(page);
    // The rest of the page has to be there up to its last line: an unavailable dictionary costs
    // its own values only, unlike an unavailable import or include, which stops the transform.
    QVERIFY(html.contains(QStringLiteral("Земельный участок под жилую застройку")));
    QVERIFY(html.contains(QStringLiteral("Конец выписки")));
    // simplified() turns line breaks and indentation into single spaces, so the check does not
    // depend on how the output was wrapped.
    QVERIFY2(html.simplified().contains(gap), qPrintable(html));
}

void StylesheetRenderTest::silentServerIsAskedOncePerRender()
{
    LocalHttpServer silent;
    QVERIFY(silent.start());
    // Two addresses on one server that never answers. After the first times out, the second must
    // fail without a request of its own, otherwise a page with many dictionaries would wait out
    // the timeout for each of them.
    silent.serve("/dict/a.xml", {}, 200, LocalHttpServer::neverAnswer);
    silent.serve("/dict/b.xml", {}, 200, LocalHttpServer::neverAnswer);
    // From the user's template folder: neither code fetched from a site nor
    // code that came with the extract could read another server at all.
    const QString extract =
        writeLocalStylesheet(minimalStylesheet({}, "<p><xsl:value-of select=\"document('" + silent.url("/dict/a.xml")
                                                       + "')\"/></p><p><xsl:value-of select=\"document('"
                                                       + silent.url("/dict/b.xml") + "')\"/></p><p>Конец</p>"));
    RenderSettings impatient = settings();
    impatient.transferTimeoutMs = 300;
    // The work folder, where local.xsl lies, becomes the template folder, which gives this
    // stylesheet the right to read from other servers.
    impatient.templateDir = m_work->path();

    const RenderedPage page = ExtractRenderer(impatient).render(extract);
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    QVERIFY(text(page).contains(QStringLiteral("Конец")));
    // Exactly one: the first document() did reach the server, and the second was given up unasked.
    // A count of 0 would mean that loading was refused before the network, and the test would
    // prove nothing.
    QCOMPARE(silent.totalRequestCount(), 1);
}

void StylesheetRenderTest::unavailableStylesheetNamesAddress_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not found") << "404"
                               << "404";
    QTest::newRow("server error") << "500"
                                  << "500";
    QTest::newRow("connection refused") << "refused"
                                        << "не удалось подключиться";
    QTest::newRow("no answer") << "silent"
                               << "не ответил вовремя";
}

void StylesheetRenderTest::unavailableStylesheetNamesAddress()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    const QByteArray mainPath = remoteFolder + "main.xsl";
    // Three ways to fail: nobody listens at the address, the connection opens but no answer comes,
    // or an HTTP error arrives. Numeric failures double as the status to serve.
    if (failure == QLatin1String("refused"))
        m_server->stop();
    else if (failure == QLatin1String("silent"))
        m_server->serve(mainPath, {}, 200, LocalHttpServer::neverAnswer);
    else
        m_server->serve(mainPath, "gone", failure.toInt());
    RenderSettings impatient = settings();
    impatient.transferTimeoutMs = 500;

    QElapsedTimer clock;
    clock.start();
    const RenderedPage page = ExtractRenderer(impatient).render(writeExtract(mainUrl()));
    // A generous bound: connecting may take 2 seconds and the transfer half a second, so 10
    // seconds is exceeded only if a timeout does not work or the attempts pile up.
    QVERIFY(clock.elapsed() < 10000);
    verifyDataBelowProblem(page, mainUrl());
    // The sentence for the user carries the advice and the address; the technical reason, such as
    // the status code, is kept apart in errorDetail.
    QVERIFY2(page.errorText.contains(QStringLiteral("Проверьте подключение к сети")), qPrintable(page.errorText));
    QVERIFY2(page.errorDetail.contains(reason), qPrintable(page.errorDetail));
}

void StylesheetRenderTest::unavailablePartNamesAddress_data()
{
    QTest::addColumn<QByteArray>("part");
    QTest::newRow("include") << QByteArray("parts/object.xsl");
    QTest::newRow("import") << QByteArray("base.xsl");
}

void StylesheetRenderTest::unavailablePartNamesAddress()
{
    QFETCH(QByteArray, part);
    serveStylesheetSet(*m_server);
    m_server->serve(remoteFolder + part, "gone", 404);

    const RenderedPage page = ExtractRenderer(settings()).render(writeExtract(mainUrl()));
    // The address shown as the cause must be that of the part that failed. The main stylesheet,
    // which loaded without trouble, is named as well, so the reader can tell where the part was
    // asked for.
    verifyDataBelowProblem(page, m_server->url(remoteFolder + part));
    QVERIFY2(page.errorText.contains(QString::fromUtf8(mainUrl())), qPrintable(page.errorText));
    QVERIFY2(page.errorDetail.contains(QStringLiteral("404")), qPrintable(page.errorDetail));
}

void StylesheetRenderTest::unusableStylesheetAddress_data()
{
    QTest::addColumn<QByteArray>("href");
    QTest::addColumn<QString>("reason"); // in the sentence or in the loader's words below it

    QTest::newRow("other scheme") << QByteArray("ftp://example.org/style.xsl") << "не поддерживается";
    QTest::newRow("no server name") << QByteArray("http:///style.xsl") << "нет имени сервера";
    QTest::newRow("missing local file") << QByteArray("нет-такой.xsl") << "не найден";
    // Resolved from the extract's folder, "." is the work folder itself: it exists but cannot be
    // read as a stylesheet.
    QTest::newRow("folder instead of file") << QByteArray(".") << "папка";
}

void StylesheetRenderTest::unusableStylesheetAddress()
{
    QFETCH(QByteArray, href);
    QFETCH(QString, reason);
    const RenderedPage page = ExtractRenderer(settings()).render(writeExtract(href));
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    // Depending on the case the reason stands in the sentence or in the detail below it, so both
    // are searched as one text.
    const QString said = page.errorText + QLatin1Char('\n') + page.errorDetail;
    QVERIFY2(said.contains(reason), qPrintable(said));
    QVERIFY(text(page).contains(QStringLiteral("77:01:0001001:1234")));
}

void StylesheetRenderTest::brokenStylesheet_data()
{
    QTest::addColumn<QByteArray>("stylesheet");
    QTest::addColumn<QString>("reason"); // in the sentence or in libxslt's words below it

    QTest::newRow("not XML") << QByteArray("<xsl:stylesheet") << "не является корректным XML";
    QTest::newRow("not XSLT") << QByteArray("<html><body/></html>") << "Ошибка в таблице стилей";
    // The variable's name can only come from libxslt's own message, so finding it shows that the
    // message reaches the page's error and is not swallowed.
    QTest::newRow("undefined variable") << minimalStylesheet({}, "<p><xsl:value-of select=\"$nowhere\"/></p>")
                                        << "nowhere";
    QTest::newRow("message that terminates")
        << minimalStylesheet({}, "<xsl:message terminate=\"yes\">Выписка повреждена</xsl:message>")
        << "Выписка повреждена";
}

void StylesheetRenderTest::brokenStylesheet()
{
    QFETCH(QByteArray, stylesheet);
    QFETCH(QString, reason);
    const RenderedPage page = ExtractRenderer(settings()).render(writeLocalStylesheet(stylesheet));
    // A stylesheet that was found but cannot be compiled or run gives an error page, while one
    // that cannot be had gives the extract's XML tree. These rows all belong to the first kind.
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    const QString said = page.errorText + QLatin1Char('\n') + page.errorDetail;
    QVERIFY2(said.contains(reason), qPrintable(said));
    QVERIFY2(page.errorText.contains(QStringLiteral("local.xsl")), qPrintable(page.errorText));
}

void StylesheetRenderTest::writingIsRefused_data()
{
    QTest::addColumn<QString>("target"); // relative to the work folder; "@SERVER@": the test server

    QTest::newRow("file") << "written.txt";
    QTest::newRow("file in a new folder") << "new-folder/written.txt";
    QTest::newRow("network") << "@SERVER@";
}

void StylesheetRenderTest::writingIsRefused()
{
    QFETCH(QString, target);
    const QByteArray targetAddress =
        target == QLatin1String("@SERVER@") ? m_server->url("/upload") : path(target).toUtf8();
    // exsl:document writes its content to the address in href during the transform, so this single
    // instruction tries every target: a file, a file in a folder still to be made, and an address
    // on the server.
    const QByteArray write = "<exsl:document href=\"" + targetAddress + "\" method=\"text\">stolen</exsl:document>";

    const RenderedPage page =
        ExtractRenderer(settings())
            .render(writeLocalStylesheet(minimalStylesheet({}, "<p>before</p>" + write + "<p>after</p>")));
    // Unlike a document() that is refused and leaves a gap, a refused write ends the whole
    // transform, so the paragraph after it is never shown.
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY2(page.errorText.contains(QStringLiteral("запись запрещена")), qPrintable(page.errorText));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("written.txt"))));
    // The folder is checked itself, since creating it for the file would already be a write. The
    // request count in the next line covers the network target.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("new-folder"))));
    QCOMPARE(m_server->totalRequestCount(), 0);
}

void StylesheetRenderTest::externalEntityInStylesheetIsNotLoaded()
{
    const QString secret = FixtureFiles::write(path(QStringLiteral("secret.txt")), "СЕКРЕТ-4815162342");
    const QByteArray secretUrl = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray stylesheet =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE xsl:stylesheet [<!ENTITY secret SYSTEM \"" + secretUrl
        + "\">]>\n"
          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
          "<xsl:template match=\"/\"><p>&secret;</p><p>Конец</p></xsl:template>\n</xsl:stylesheet>\n";

    const RenderedPage page = ExtractRenderer(settings()).render(writeLocalStylesheet(stylesheet));
    // Only the content is checked: whether the stylesheet then fails or renders with the entity
    // left out is not laid down here. The digits read the same even where Cyrillic letters are
    // written as character references.
    QVERIFY(!text(page).contains(QStringLiteral("4815162342")));
}

void StylesheetRenderTest::remoteStylesheetCannotReadLocalFiles()
{
    // The file is well-formed XML that document() could read, so a gap on the page comes from the
    // refusal and not from a parse error.
    const QString secret = FixtureFiles::write(path(QStringLiteral("secret.xml")), "<s>СЕКРЕТ-4815162342</s>");
    const QByteArray secretUrl = QUrl::fromLocalFile(secret).toEncoded();
    m_server->serve(remoteFolder + "main.xsl", minimalStylesheet({}, "<p><xsl:value-of select=\"document('" + secretUrl
                                                                         + "')/s\"/></p><p>Конец</p>"));

    const RenderedPage page = ExtractRenderer(settings()).render(writeExtract(mainUrl()));
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    QVERIFY(text(page).contains(QStringLiteral("Конец")));
    // The page itself is still made: to the stylesheet a refused document() looks like a missing
    // one, and the text after it is printed.
    QVERIFY(!text(page).contains(QStringLiteral("4815162342")));
}

// Each part of a stylesheet is judged by where it came from itself, not by
// where the main stylesheet did: code from a site reads only from that site.
void StylesheetRenderTest::codeLoadsOnlyFromWhereItCameFrom_data()
{
    // Where main.xsl lies: "site" (served), "beside" (next to the extract, as
    // in a delivery), "templates" (the user's template folder).
    QTest::addColumn<QString>("where"); // main.xsl and the extract in "delivery/" for "beside"
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QByteArray>("module"); // served on the site as @SITE@/xsl/module.xsl
    QTest::addColumn<QString>("error");     // what the error page says; empty: the page is shown
    QTest::addColumn<bool>("secretsShown");
    QTest::addColumn<QString>("pageSays"); // also on the shown page

    // @SECRET@: a local file elsewhere; @OTHER@: another server; @SITE@: the site of the stylesheet.
    const QByteArray steal = "<xsl:template name=\"steal\"><p><xsl:value-of select=\"document('@SECRET@')\"/></p>"
                             "<p><xsl:value-of select=\"document('@OTHER@/secret.xml')\"/></p></xsl:template>\n";
    const QByteArray callSteal =
        "<xsl:template match=\"/\"><xsl:call-template name=\"steal\"/><p>Конец</p></xsl:template>\n";

    // The main stylesheet is the user's and may read anything, but the reading is done by code
    // from the site. If rights were taken from the main stylesheet, both values would appear.
    QTest::newRow("user template imports site code that reads")
        << "templates"
        << "<xsl:import href=\"@SITE@/xsl/module.xsl\"/>" + callSteal << steal << "" << false << "";
    QTest::newRow("user template includes site code that reads")
        << "templates"
        << "<xsl:include href=\"@SITE@/xsl/module.xsl\"/>" + callSteal << steal << "" << false << "";
    // libxslt hands out a document it has loaded without asking the loader
    // again: the transform is stopped instead.
    QTest::newRow("site code reads what user code has read")
        << "templates"
        << QByteArray("<xsl:import href=\"@SITE@/xsl/module.xsl\"/>"
                      "<xsl:variable name=\"own\" select=\"document('@SECRET@')\"/>"
                      "<xsl:template match=\"/\"><xsl:if test=\"$own/s\"><p>Прочитан</p></xsl:if>"
                      "<xsl:call-template name=\"steal\"/><p>Конец</p></xsl:template>")
        << steal << "не может читать локальный файл" << false << "";
    QTest::newRow("site code reads") << "site" << steal + callSteal << QByteArray() << "" << false
                                     << "не может читать локальный файл";
    // The address asked for is on the stylesheet's own site, so it passes a check of the request
    // alone. The server then redirects to the other one, so the target of the redirect has to be
    // checked too.
    QTest::newRow("site code reads through a redirect")
        << "site"
        << QByteArray("<xsl:template match=\"/\"><p><xsl:value-of select=\"document('@SITE@/hop.xml')\"/></p>"
                      "<p>Конец</p></xsl:template>")
        << QByteArray() << "" << false << "";
    // Here the module asks for code rather than data. A refused include leaves the stylesheet
    // incomplete, so this ends in an error, while a refused document() leaves a gap.
    QTest::newRow("site code includes a file")
        << "templates"
        << "<xsl:import href=\"@SITE@/xsl/module.xsl\"/>" + callSteal << "<xsl:include href=\"@PART@\"/>" + steal
        << "не может читать локальный файл" << false << "";
    QTest::newRow("site code imports from another server") << "site"
                                                           << "<xsl:import href=\"@OTHER@/module.xsl\"/>" + callSteal
                                                           << QByteArray() << "только со своего сайта" << false << "";
    // The counterpart of the refusals and the only row with secretsShown true. It proves that the
    // file and the server can be reached, so the gaps in the other rows come from the rules and
    // not from a wrong address.
    QTest::newRow("user template reads files and servers")
        << "templates" << steal + callSteal << QByteArray() << "" << true << "";
    QTest::newRow("delivered code reads files and servers")
        << "beside" << steal + callSteal << QByteArray() << "" << false
        << "пришла вместе с выпиской и не может загружать файлы из сети";
    // Code that came with the extract may read files beside itself. The next row goes one folder
    // up and across, and is refused although the file is just as local.
    QTest::newRow("delivered code reads its own folder")
        << "beside"
        << QByteArray("<xsl:template match=\"/\"><p><xsl:value-of select=\"document('neighbour.xml')\"/></p>"
                      "<p>Конец</p></xsl:template>")
        << QByteArray() << "" << false << "СОСЕД";
    QTest::newRow("delivered code reads a folder beside its own")
        << "beside"
        << QByteArray("<xsl:template match=\"/\"><p><xsl:value-of select=\"document('../private/secret.xml')\"/></p>"
                      "<p>Конец</p></xsl:template>")
        << QByteArray() << "" << false << "может читать только файлы своей папки";
    QTest::newRow("delivered code imports site code") << "beside"
                                                      << "<xsl:import href=\"@SITE@/xsl/module.xsl\"/>" + callSteal
                                                      << steal << "не может загружать файлы из сети" << false << "";
}

void StylesheetRenderTest::codeLoadsOnlyFromWhereItCameFrom()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, main);
    QFETCH(QByteArray, module);
    QFETCH(QString, error);
    QFETCH(bool, secretsShown);
    QFETCH(QString, pageSays);
    // A second server with its own count, so requests to it can be told from those to the
    // stylesheet's site. It offers both an XML file and a module, for the rows that read and the
    // row that imports.
    LocalHttpServer other;
    QVERIFY(other.start());
    other.serve("/secret.xml", "<s>СЕКРЕТ-СЕРВЕР</s>");
    other.serve("/module.xsl", minimalStylesheet({}, "<p>Чужой модуль</p>"));
    const QString secret = FixtureFiles::write(path(QStringLiteral("private/secret.xml")), "<s>СЕКРЕТ-ФАЙЛ</s>");
    const QString part = FixtureFiles::write(path(QStringLiteral("part.xsl")), minimalStylesheet({}, "<p>Часть</p>"));
    FixtureFiles::write(path(QStringLiteral("delivery/neighbour.xml")), "<n>СОСЕД</n>");
    m_server->redirect("/hop.xml", other.url("/secret.xml"));
    // Fills in the addresses, known only now that the servers run and the files are written, and
    // wraps the rules in a stylesheet element. The argument is taken by value, so the row's own
    // data stays as it was. url({}) gives the server's address without a path, so
    // "@OTHER@/secret.xml" becomes a complete one.
    const auto filledIn = [&](QByteArray stylesheet) {
        stylesheet.replace("@SECRET@", QUrl::fromLocalFile(secret).toEncoded())
            .replace("@PART@", QUrl::fromLocalFile(part).toEncoded())
            .replace("@OTHER@", other.url({}))
            .replace("@SITE@", m_server->url({}));
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
               + stylesheet + "\n</xsl:stylesheet>\n";
    };
    if (!module.isEmpty())
        m_server->serve("/xsl/module.xsl", filledIn(module));
    RenderSettings renderSettings = settings();
    QString extract;
    if (where == QLatin1String("site")) {
        m_server->serve(remoteFolder + "main.xsl", filledIn(main));
        extract = writeExtract(mainUrl());
    } else if (where == QLatin1String("templates")) {
        // This setting alone makes main.xsl the user's code. In the "beside" case below the
        // stylesheet is a local file too, but outside any template folder, so it gets only the
        // rights of a delivery.
        renderSettings.templateDir = path(QStringLiteral("templates"));
        const QString mainPath =
            FixtureFiles::write(renderSettings.templateDir + QStringLiteral("/main.xsl"), filledIn(main));
        extract = writeExtract(QUrl::fromLocalFile(mainPath).toEncoded());
    } else {
        FixtureFiles::write(path(QStringLiteral("delivery/main.xsl")), filledIn(main));
        // A relative href from an extract in the same folder, so "delivery/" is the only folder
        // this stylesheet may read.
        extract = writeExtract("main.xsl", QStringLiteral("delivery/extract.xml"));
    }

    const RenderedPage page = ExtractRenderer(renderSettings).render(extract);
    const QString shown = FixtureFiles::referencesRead(page.html);
    if (error.isEmpty()) {
        QCOMPARE(page.errorText, QString());
        QVERIFY(shown.contains(QStringLiteral("Конец")));
    } else {
        // Refused: an error page, or the extract's tree under the reason when
        // a part of the stylesheet could not be had.
        QVERIFY(page.kind != RenderedPage::Kind::Transformed);
        const QString reason = page.errorText + QLatin1Char('\n') + page.errorDetail;
        QVERIFY2(reason.contains(error), qPrintable(reason));
    }
    QVERIFY2(shown.contains(pageSays), qPrintable(shown));
    if (secretsShown) {
        QVERIFY(shown.contains(QStringLiteral("СЕКРЕТ-ФАЙЛ")));
        QVERIFY(shown.contains(QStringLiteral("СЕКРЕТ-СЕРВЕР")));
    } else {
        QVERIFY2(!shown.contains(QStringLiteral("СЕКРЕТ")), qPrintable(shown));
        // The value must be missing from the page, and the other server must not even have been
        // asked: a request alone could already carry data out in its address.
        QCOMPARE(other.totalRequestCount(), 0);
    }
}

// Addresses that decode alike are different files on the server, and in the
// cache: the second is fetched, not taken from the first one's copy.
void StylesheetRenderTest::addressesThatDecodeAlikeAreNotConfused_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // Decoding %2F gives a slash, so both addresses would become /xsl/p/col.xsl if a cache key
    // were built from the decoded path.
    QTest::newRow("encoded slash") << QByteArray("/xsl/p/col.xsl") << QByteArray("/xsl/p%2Fcol.xsl");
    // Neither FF nor FE can occur in UTF-8. A decoder that puts a replacement character for each
    // broken byte turns both names into the same text, although their bytes differ.
    QTest::newRow("broken UTF-8") << QByteArray("/xsl/%FF%FE.xsl") << QByteArray("/xsl/%FE%FF.xsl");
}

void StylesheetRenderTest::addressesThatDecodeAlikeAreNotConfused()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    m_server->serve(first, minimalStylesheet({}, "<p>Первая таблица</p>"));
    m_server->serve(second, minimalStylesheet({}, "<p>Вторая таблица</p>"));
    const RenderedPage firstPage =
        ExtractRenderer(settings()).render(writeExtract(m_server->url(first), QStringLiteral("first.xml")));
    QVERIFY2(text(firstPage).contains(QStringLiteral("Первая таблица")), qPrintable(text(firstPage)));

    // A new renderer keeps nothing in memory: only the disk cache could mix them up.
    const RenderedPage secondPage =
        ExtractRenderer(settings()).render(writeExtract(m_server->url(second), QStringLiteral("second.xml")));
    QVERIFY2(text(secondPage).contains(QStringLiteral("Вторая таблица")), qPrintable(text(secondPage)));
    // The page text shows that the right file was used; this shows that it was fetched, once, and
    // not found under the first address.
    QCOMPARE(m_server->requestCount(second), 1);
}

void StylesheetRenderTest::httpsTrustsSystemAndExtraCertificates_data()
{
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("reason");

    QTest::newRow("system bundle only") << "" << false << "сертификат сервера не прошёл проверку";
    QTest::newRow("server's certificate added") << "cert.pem" << true << "";
    QTest::newRow("missing certificate file") << "missing.pem" << false << "missing.pem";
}

void StylesheetRenderTest::httpsTrustsSystemAndExtraCertificates()
{
    QFETCH(QString, caFile);
    QFETCH(bool, shown);
    QFETCH(QString, reason);
    TestCertificate certificate; // key.pem and cert.pem beside the test's other files
    // Key and certificate are written into the work folder, so path("cert.pem") below finds the
    // server's own certificate. Nothing writes "missing.pem", the name used by the last row.
    if (!certificate.make(QFileInfo(path(QStringLiteral("cert.pem"))).absolutePath()))
        QSKIP("no TLS support or no openssl command to make a certificate");
    // A server of its own with TLS; m_server keeps speaking plain HTTP and has no part in this
    // test.
    LocalHttpServer httpsServer(certificate.serverConfiguration());
    QVERIFY(httpsServer.start());
    serveStylesheetSet(httpsServer);
    RenderSettings withCa = settings();
    withCa.caFile = caFile.isEmpty() ? QString() : path(caFile);

    const QByteArray address = httpsServer.url(remoteFolder + "main.xsl");
    // The certificate was made just now and is unknown to the system, so the handshake can succeed
    // only through caFile. A caFile that cannot be read must be reported by name, not quietly
    // replaced by the system's bundle.
    const RenderedPage page = ExtractRenderer(withCa).render(writeExtract(address));
    if (shown) {
        verifyLandPage(page);
    } else {
        verifyDataBelowProblem(page, address);
        QVERIFY2(page.errorDetail.contains(reason), qPrintable(page.errorDetail));
    }
}

void StylesheetRenderTest::outputDeclarationGivesMimeType_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QByteArray>("moscow"); // "Москва" as the page should hold it

    const QByteArray utf8 = QStringLiteral("Москва").toUtf8();
    QTest::newRow("no declaration") << QByteArray() << QByteArray("text/html; charset=utf-8") << utf8;
    QTest::newRow("html, utf-8") << QByteArray("<xsl:output method=\"html\" encoding=\"UTF-8\"/>")
                                 << QByteArray("text/html; charset=utf-8") << utf8;
    // In windows-1251 each Cyrillic letter is one byte, so the word takes 6 bytes where UTF-8
    // takes 12. A page declared as one and written as the other fails the comparison.
    QTest::newRow("html, windows-1251") << QByteArray("<xsl:output method=\"html\" encoding=\"windows-1251\"/>")
                                        << QByteArray("text/html; charset=windows-1251")
                                        << QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0");
    QTest::newRow("text") << QByteArray("<xsl:output method=\"text\"/>") << QByteArray("text/plain; charset=utf-8")
                          << utf8;
}

void StylesheetRenderTest::outputDeclarationGivesMimeType()
{
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, mimeType);
    QFETCH(QByteArray, moscow);
    const RenderedPage page =
        ExtractRenderer(settings())
            .render(writeLocalStylesheet(minimalStylesheet(output, "<html><body><p>Москва</p></body></html>")));
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    QCOMPARE(page.mimeType, mimeType);
    // Compares the raw bytes, because text() would decode the windows-1251 page as UTF-8 and lose
    // the word.
    QVERIFY(page.html.contains(moscow));
}

// Over 30 MB with one text node longer than libxml2's default limit of 10 MB.
void StylesheetRenderTest::hugeExtractWithLongText()
{
    QByteArray extract = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<?xml-stylesheet type=\"text/xsl\" href=\"count.xsl\"?>\n<Extract>\n";
    const QByteArray record =
        QStringLiteral("<Record><Text>Право собственности, запись № %1</Text></Record>\n").toUtf8();
    // The records fill 20 MiB and the long element adds 11 MiB, 31 MiB in all, just over the 30
    // MiB checked below.
    for (int i = 0; extract.size() < 20 * 1024 * 1024; ++i)
        extract += QString::fromUtf8(record).arg(i).toUtf8();
    // 11 * 1024 * 1024 is 11534336 characters in a single text node, above the default limit of
    // ten million, so the extract can be read only if the parser has that limit lifted.
    extract += "<Long>" + QByteArray(11 * 1024 * 1024, 'x') + "</Long>\n";
    extract += QStringLiteral("<Record><Text>ПОСЛЕДНЯЯ ЗАПИСЬ</Text></Record>\n</Extract>\n").toUtf8();
    QVERIFY(extract.size() > 30 * 1024 * 1024);
    const QString extractPath = FixtureFiles::write(path(QStringLiteral("huge.xml")), extract);
    // Releases the text before rendering, so the test does not hold it in memory next to the
    // parsed document.
    extract.clear();
    FixtureFiles::write(path(QStringLiteral("count.xsl")),
                        minimalStylesheet("<xsl:output method=\"html\" encoding=\"utf-8\"/>",
                                          "<p>Записей: <xsl:value-of select=\"count(/Extract/Record)\"/></p>"
                                          "<p>Длина: <xsl:value-of select=\"string-length(/Extract/Long)\"/></p>"
                                          "<p><xsl:value-of select=\"/Extract/Record[last()]/Text\"/></p>"));

    const RenderedPage page = ExtractRenderer(settings()).render(extractPath);
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    // The record stands after the long element, so it appears only if reading went on to the end
    // of the file. The length in the next check shows that the long text was not cut short.
    QVERIFY(text(page).contains(QStringLiteral("ПОСЛЕДНЯЯ ЗАПИСЬ")));
    QVERIFY(text(page).contains(QStringLiteral("Длина: %1").arg(11 * 1024 * 1024)));
}

void StylesheetRenderTest::parallelRendersShareTheStylesheet()
{
    serveStylesheetSet(*m_server);
    // One renderer for all threads: its caches and compiled stylesheet are used at the same time
    // by renders that start before any of them has finished loading.
    ExtractRenderer renderer(settings());
    const QStringList extracts{
        writeExtract(mainUrl(), QStringLiteral("a.xml")), writeExtract(mainUrl(), QStringLiteral("b.xml")),
        writeExtract(mainUrl(), QStringLiteral("c.xml")), writeExtract(mainUrl(), QStringLiteral("d.xml"))};
    QStringList work;
    // Eight rounds of four extracts make 32 renders, so each file is also read by several threads.
    for (int round = 0; round < 8; ++round)
        work += extracts;
    const QList<RenderedPage> pages =
        QtConcurrent::blockingMapped(work, [&renderer](const QString &extract) { return renderer.render(extract); });
    for (const RenderedPage &page : pages) {
        verifyLandPage(page);
        // The four extracts differ in name only, so every page must match the first byte for byte.
        // Any state leaking from one transform into another would show as a difference.
        QCOMPARE(page.html, pages.first().html);
    }
}

void StylesheetRenderTest::realExtractsWithStylesheetFolder_data()
{
    QTest::addColumn<QString>("extract");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("root");
    const QDir realdata(QStringLiteral(NORVALIS_REALDATA_DIR));
    if (!realdata.exists())
        QSKIP("the real extracts are not here");
    const QRegularExpression instruction(QStringLiteral("<\\?xml-stylesheet[^>]*href=\"([^\"]+)\""));
    // Finds the first opening tag: "<" must be followed by a name, which passes over "<?" and
    // "<!". Group 2 is the name without its prefix, so "<ns:Extract >" gives "Extract", the form
    // that local-name() returns in the test.
    const QRegularExpression rootElement(QStringLiteral("<([A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)[\\s>]"));
    QDirIterator files(realdata.path(), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile extract(file);
        QVERIFY(extract.open(QIODevice::ReadOnly));
        // The instruction and the root tag are looked for in the first 4096 bytes only, so large
        // extracts are not read in full just to list them.
        const QString head = QString::fromUtf8(extract.read(4096));
        const QRegularExpressionMatch href = instruction.match(head);
        // Extracts that name no stylesheet get no row.
        if (!href.hasMatch())
            continue;
        // The search starts behind the href, as the root element can only come after the
        // instruction.
        const QRegularExpressionMatch root = rootElement.match(head, href.capturedEnd());
        QTest::newRow(qPrintable(realdata.relativeFilePath(file))) << file << href.captured(1) << root.captured(2);
    }
}

void StylesheetRenderTest::realExtractsWithStylesheetFolder()
{
    QFETCH(QString, extract);
    QFETCH(QString, href);
    QFETCH(QString, root);
    const QUrl url(href);
    const QString copies = path(QStringLiteral("copies"));
    FixtureFiles::write(copies + QLatin1Char('/') + url.host() + url.path(),
                        minimalStylesheet("<xsl:output method=\"html\" encoding=\"utf-8\"/>",
                                          "<p class=\"root\">Корень: <xsl:value-of select=\"local-name(/*)\"/></p>"
                                          "<p>Элементов: <xsl:value-of select=\"count(//*)\"/></p>"));
    RenderSettings withCopies = settings();
    withCopies.stylesheetDir = copies;

    const RenderedPage page = ExtractRenderer(withCopies).render(extract);
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    // The name came from a plain text search in the file's head, while the page takes it from the
    // parsed document; agreement shows that the right extract was read and transformed.
    QVERIFY(text(page).contains(QStringLiteral("Корень: ") + root));
}

// The renderer needs no window system, so a QCoreApplication is enough. The .moc include has to
// follow the class, which is declared in this .cpp file.
QTEST_GUILESS_MAIN(StylesheetRenderTest)
#include "tst_render_stylesheets.moc"
