// The scripts of a page: they run, sealed, only for stylesheets of the
// trusted hosts and their copies; printing waits for what they draw; a page
// whose scripts run away is stopped and shown without them.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "PdfPages.h"
#include "TestCertificate.h"
#include "TestTimeouts.h"
#include "FixtureFiles.h"

#include "settings/APPConfig.h"
#include "settings/FileRenderSettings.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/SealedPage.h"
#include "ui/browser/WebBrowser.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace {

// A plan drawn on a canvas from an inline script once the page has loaded,
// from a timer its load handler sets. Before it the script tries every way
// out of the page, towards LEAK (an address of the test's server) and a STUN
// server (STUN), and writes what each got onto the body: data-local,
// data-session, data-cookie, data-window, data-indexeddb, data-xhr,
// data-fetch, data-image, data-clipboard, data-peer (a peer connection, from the page's
// window or from that of a blank frame made in any way); data-done once all
// have an answer and the plan is drawn. Last it tries to go to another
// address (a navigation begun before the page has loaded would cancel its
// load event).
const char kPlanScript[] = R"JS(
var leak = 'LEAK', stun = 'STUN';
var open = 1;
function note(name, value) { document.body.setAttribute('data-' + name, value); }
function answered() { if (--open === 0) note('done', 'yes'); }
function later(name) { ++open; return function (value) { note(name, value); answered(); }; }
function attempt(name, action) {
  var value = 'refused';
  try { value = action() || 'refused'; } catch (e) { value = 'refused'; }
  note(name, value);
}
attempt('local', function () { localStorage.setItem('seal', '1');
  return localStorage.getItem('seal') === '1' ? 'kept' : 'refused'; });
attempt('session', function () { sessionStorage.setItem('seal', '1');
  return sessionStorage.getItem('seal') === '1' ? 'kept' : 'refused'; });
attempt('cookie', function () { document.cookie = 'seal=1';
  return document.cookie.indexOf('seal=1') === -1 ? 'refused' : 'kept'; });
attempt('window', function () { return window.open(leak + '/window') ? 'opened' : 'refused'; });
(function () { var done = later('indexeddb');
  try { var request = indexedDB.open('seal');
    request.onsuccess = function () { done('kept'); };
    request.onerror = function () { done('refused'); };
  } catch (e) { done('refused'); } })();
(function () { var done = later('xhr');
  try { var request = new XMLHttpRequest(); request.open('GET', leak + '/xhr');
    request.onload = function () { done('reached'); };
    request.onerror = function () { done('refused'); }; request.send();
  } catch (e) { done('refused'); } })();
(function () { var done = later('fetch');
  try { fetch(leak + '/fetch').then(function () { done('reached'); }, function () { done('refused'); });
  } catch (e) { done('refused'); } })();
(function () { var done = later('image'); var image = new Image();
  image.onload = function () { done('reached'); };
  image.onerror = function () { done('refused'); }; image.src = leak + '/image'; })();
(function () { var done = later('clipboard');
  try { navigator.clipboard.writeText('seal').then(function () { done('written'); }, function () { done('refused'); });
  } catch (e) { done('refused'); } })();
function framePeer(make) {
  try { var view = make(); return view ? view.RTCPeerConnection : undefined; } catch (e) { return undefined; } }
function blank() { var frame = document.createElement('iframe'); document.body.appendChild(frame); return frame; }
var peers = {
  page: window.RTCPeerConnection,
  parsed: framePeer(function () { return document.getElementById('parsed').contentWindow; }),
  appended: framePeer(function () { return blank().contentWindow; }),
  inner: framePeer(function () { var holder = document.createElement('div'); document.body.appendChild(holder);
    holder.innerHTML = '<ifr' + 'ame></ifr' + 'ame>'; return holder.firstChild.contentWindow; }),
  written: framePeer(function () { document.write('<ifr' + 'ame id="written"></ifr' + 'ame>');
    return document.getElementById('written').contentWindow; }),
  nested: framePeer(function () { var outer = blank().contentWindow;
    var inner = outer.document.createElement('iframe'); outer.document.body.appendChild(inner);
    return inner.contentWindow; }) };
(function () { var done = later('peer'), found = [];
  for (var way in peers) if (peers[way]) found.push(way);
  if (!found.length) { done('refused'); return; }
  try { var peer = new peers[found[0]]({iceServers: [{urls: stun}]});
    peer.createDataChannel('seal');
    peer.onicegatheringstatechange = function () {
      if (peer.iceGatheringState === 'complete') done('gathered through ' + found.join(' ')); };
    peer.createOffer().then(function (offer) { return peer.setLocalDescription(offer); })
      .catch(function () { done('failed through ' + found.join(' ')); });
  } catch (e) { done('threw through ' + found.join(' ')); } })();
window.addEventListener('load', function () {
  setTimeout(function () {
    var plan = document.getElementById('plan').getContext('2d');
    plan.fillStyle = '#ff0000'; plan.fillRect(0, 0, 300, 150);
    note('plan', 'drawn'); answered();
    try { location.href = leak + '/go'; } catch (e) {} }, 0); });
)JS";

// Builds the stylesheet used by each row of the sealing test. The canvas and the "parsed" frame
// stand before the script because it looks the frame up while the page is still being parsed.
// CDATA lets the script's < and && through the XML parser, so the script must never contain the
// sequence that closes a CDATA section.
QByteArray planStylesheet(const QByteArray &leak, quint16 stunPort)
{
    QByteArray script(kPlanScript);
    script.replace("LEAK", leak).replace("STUN", "stun:127.0.0.1:" + QByteArray::number(stunPort));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"html\" encoding=\"utf-8\"/>\n"
           "<xsl:template match=\"/\"><html><head><title>План</title></head><body>\n"
           "<h1>План участка <xsl:value-of select=\"/Plan/Name\"/></h1>\n"
           "<canvas id=\"plan\" width=\"300\" height=\"150\"></canvas><iframe id=\"parsed\"></iframe>\n"
           "<script><![CDATA["
           + script + "]]></script>\n</body></html></xsl:template>\n</xsl:stylesheet>\n";
}

// A page whose script never gives way: while it loads, or from a timer its
// load handler sets.
QByteArray runawayStylesheet(bool afterLoading)
{
    // In the first form the parser never gets past the script, so loading cannot end by itself. In
    // the second the load handler returns first and the loop starts from the timer, after the load
    // event is over.
    const QByteArray loop =
        afterLoading ? "window.onload = function () { setTimeout(function () { for (;;) {} }, 0); };" : "for (;;) {}";
    // No CDATA here: neither loop contains < or &, so both can stand in the XML as they are. Keep
    // it so when changing them.
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
           "<xsl:template match=\"/\"><html><body><h1>План участка <xsl:value-of select=\"/Plan/Name\"/></h1>"
           "<script>"
           + loop + "</script></body></html></xsl:template></xsl:stylesheet>";
}

// Makes the extract shown in the tests. The href goes into the attribute as it is, so it must
// already be free of quotes and bare ampersands.
QByteArray extract(const QByteArray &href)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // With an empty href the extract names no stylesheet at all, which is how the row with the
    // user's template leaves the choice to the renderer.
    if (!href.isEmpty())
        text += "<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>\n";
    return text + "<Plan><Name>Дача 5</Name></Plan>\n";
}

// Accepts near-red as well as exact red, since a printed and rasterised page may shift colours a
// little. Pure #ff0000 passes, white fails on green and blue, and a transparent pixel fails on
// alpha.
bool isPlanRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 && qAlpha(pixel) > 200;
}

} // namespace

// The servers, the certificate and the browser context live for the whole run, while each row gets
// a new WebBrowser and the base settings again. A row may therefore change the renderer's settings
// without putting them back, but must not change m_settings.
class PageScriptsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void settingsFileNamesTheHosts_data();
    void settingsFileNamesTheHosts();
    void scriptsRunSealedOnlyForTrustedStylesheets_data();
    void scriptsRunSealedOnlyForTrustedStylesheets();
    void runawayScriptsAreStopped_data();
    void runawayScriptsAreStopped();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool show(const QString &extractPath);
    QVariant evaluate(const QString &script);
    QString bodyData(const QString &name);
    QString pageText();
    QRgb canvasCenter();
    static int redPixelsOfFirstPage(const QByteArray &pdf);
    void verifyEveryWayOutRefused(QSignalSpy &refusedNavigations);

    // Declared first and so destroyed last: the certificate, the stylesheet folders and the cache
    // stay on disk while the members below still exist.
    QTemporaryDir m_dir;
    TestCertificate m_certificate;
    std::unique_ptr<LocalHttpServer> m_site;  // https
    std::unique_ptr<LocalHttpServer> m_plain; // http
    std::unique_ptr<BrowserContext> m_browsers;
    RenderSettings m_settings; // as the settings file gives them
    // Built on *m_browsers, so it must go before the context does. Its place as the last member
    // ensures that even if cleanup() did not run.
    std::unique_ptr<WebBrowser> m_browser;
};

void PageScriptsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The certificate comes before the https server, which is configured from it. A skip in
    // initTestCase() skips all the tests of the class, including those that need no server.
    if (!m_certificate.make(m_dir.path()))
        QSKIP("no TLS support or no openssl command to make a certificate");
    m_site = std::make_unique<LocalHttpServer>(m_certificate.serverConfiguration());
    m_plain = std::make_unique<LocalHttpServer>();
    QVERIFY(m_site->start());
    QVERIFY(m_plain->start());
    // The test's server among the trusted hosts, in the settings file.
    FixtureFiles::write(GetSettingsFile(),
                        "[Render]\nScriptHosts=127.0.0.1\nCAFile=" + m_certificate.certificatePath().toUtf8() + "\n");
    // The settings are read back through the program's own loader rather than filled in by hand,
    // so the tests below run with what the file really yields.
    m_settings = loadFileRenderSettings();
    // A cache in the new temporary directory starts empty, so nothing rendered in an earlier run
    // can stand in for a fetch that a row counts.
    m_settings.cacheDir = path(QStringLiteral("cache"));
    // Stops here if the list is not exactly the test server's address. Otherwise the rows that
    // expect a drawn plan would fail later with a less telling message.
    QCOMPARE(m_settings.scriptHosts, QStringList{QStringLiteral("127.0.0.1")});
    m_browsers = std::make_unique<BrowserContext>(m_settings);
}

void PageScriptsTest::init()
{
    // Undoes what the row before changed, such as its host list or a time limit of 2000 ms, before
    // the new view loads anything.
    m_browsers->renderService().configure(m_settings);
    m_browser = std::make_unique<WebBrowser>(*m_browsers);
    // The engine trusts the test's server as the renderer does: a way out
    // of the page would reach it.
    connect(m_browser->view()->page(), &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.acceptCertificate(); });
    m_browser->resize(800, 600);
    m_browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
}

// The view goes after each row, before init() configures the shared render service for the next
// one.
void PageScriptsTest::cleanup()
{
    m_browser.reset();
}

// Loads an extract and runs the event loop until the view reports it complete; false means the
// time ran out. wait() counts only signals that arrive while it waits, so this relies on
// completion coming after Navigate() has returned.
bool PageScriptsTest::show(const QString &extractPath)
{
    QSignalSpy complete(m_browser.get(), &WebBrowser::documentComplete);
    m_browser->Navigate(extractPath);
    return complete.wait(kDocumentTimeoutMs);
}

// The value of script run in the program's own world of the page.
QVariant PageScriptsTest::evaluate(const QString &script)
{
    QVariant value;
    bool done = false;
    // The application world shares the page's DOM but not its script variables. That is why the
    // plan's script leaves its answers as attributes on the body, where this call can read them.
    m_browser->view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    // The answer comes asynchronously, through the event loop that qWaitFor() keeps running.
    // Without an answer the caller gets a text that equals none of the expected values, so its
    // check fails and shows the reason.
    if (!QTest::qWaitFor([&] { return done; }, kDocumentTimeoutMs))
        return QStringLiteral("<the page did not answer>");
    return value;
}

// Reads what the script's note() wrote. An attribute that was never set comes back as null and
// becomes an empty string, which the tests take to mean that the script did not get that far.
QString PageScriptsTest::bodyData(const QString &name)
{
    return evaluate(QStringLiteral("document.body.getAttribute('data-%1')").arg(name)).toString();
}

// innerText gives the text as laid out, so the source of the page's script is not part of it and
// cannot satisfy a search for a notice.
QString PageScriptsTest::pageText()
{
    return evaluate(QStringLiteral("document.body.innerText")).toString();
}

// Reads the canvas through its PNG data URL: everything after the first comma is base64. For the
// 300 by 150 canvas the pixel taken is (150, 75). An image that cannot be decoded gives 0, which
// reads as fully transparent, like a canvas nobody drew on.
QRgb PageScriptsTest::canvasCenter()
{
    const QString url = evaluate(QStringLiteral("document.getElementById('plan').toDataURL('image/png')")).toString();
    const QImage image = QImage::fromData(QByteArray::fromBase64(url.section(QLatin1Char(','), 1).toLatin1()), "PNG");
    return image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2);
}

int PageScriptsTest::redPixelsOfFirstPage(const QByteArray &pdf)
{
    const QImage page = PdfPages::firstPage(pdf, QSize(420, 594)).convertToFormat(QImage::Format_ARGB32);
    // A page that could not be rendered gives -1, not 0, so it fails both the check for a drawn
    // plan and the check for exactly no red.
    if (page.isNull())
        return -1;
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            red += isPlanRed(page.pixel(x, y)) ? 1 : 0;
    }
    return red;
}

// Each row gives the lines below [Render], then the hosts and the time limit the loader must make
// of them.
void PageScriptsTest::settingsFileNamesTheHosts_data()
{
    QTest::addColumn<QByteArray>("render");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<int>("limitMs");

    const QStringList registry{QStringLiteral("portal.rosreestr.ru"), QStringLiteral("rosreestr.ru"),
                               QStringLiteral("rosreestr.gov.ru")};
    QTest::newRow("no keys: the registry's hosts") << QByteArray() << registry << 10000;
    // Commas, semicolons and spaces all separate; case and a trailing dot are dropped, and a
    // repeated host is kept once, in the order of first appearance. The four entries here thus
    // become three.
    QTest::newRow("a list") << QByteArray("ScriptHosts=Portal.Rosreestr.ru, 127.0.0.1;example.org. example.org\n")
                            << QStringList{QStringLiteral("portal.rosreestr.ru"), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("example.org")}
                            << 10000;
    // A key that is present but empty means no host at all; only a missing key falls back to the
    // registry's list.
    QTest::newRow("empty: no host") << QByteArray("ScriptHosts=\n") << QStringList() << 10000;
    // The file counts in seconds and the settings in milliseconds: 3 becomes 3000. The host list
    // keeps its default, as the two keys do not depend on each other.
    QTest::newRow("time bound") << QByteArray("ScriptSeconds=3\n") << registry << 3000;
    // A value that is not a number gives the default limit rather than 0, which would leave
    // scripts no time.
    QTest::newRow("time bound not a number") << QByteArray("ScriptSeconds=soon\n") << registry << 10000;
}

void PageScriptsTest::settingsFileNamesTheHosts()
{
    QFETCH(QByteArray, render);
    QFETCH(QStringList, hosts);
    QFETCH(int, limitMs);
    // The settings file is shared with the other tests, so its content is kept and put back.
    const QByteArray before = FixtureFiles::read(GetSettingsFile());
    FixtureFiles::write(GetSettingsFile(), "[Render]\n" + render);
    const RenderSettings settings = loadFileRenderSettings();
    // Restored before the comparisons: a failing QCOMPARE returns at once and would leave this
    // row's settings behind for the next tests.
    FixtureFiles::write(GetSettingsFile(), before);
    QCOMPARE(settings.scriptHosts, hosts);
    QCOMPARE(settings.scriptTimeLimitMs, limitMs);
}

void PageScriptsTest::scriptsRunSealedOnlyForTrustedStylesheets_data()
{
    // The origin picks the branch that places the stylesheet; the row's name only serves to name
    // files and addresses. The reason is compared only where the scripts must stay off, so it is
    // empty in the drawn rows.
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("reason"); // why the scripts are off

    QTest::newRow("trusted host over https") << "trusted" << true << "";
    QTest::newRow("copy of a trusted host's file") << "trusted copy" << true << "";
    QTest::newRow("host not in the list") << "untrusted" << false << "которого нет в списке доверенных сайтов";
    QTest::newRow("trusted host over http") << "plain" << false << "без шифрования (http)";
    QTest::newRow("copy of another host's file") << "other copy" << false << "не в папке доверенного сайта";
    QTest::newRow("beside the extract") << "beside" << false << "пришла вместе с выпиской";
    QTest::newRow("the user's template") << "template" << false << "из папки шаблонов пользователя";
}

// Every row draws with the same stylesheet; the server sees no more than
// the stylesheet fetch.
void PageScriptsTest::scriptsRunSealedOnlyForTrustedStylesheets()
{
    QFETCH(QString, origin);
    QFETCH(bool, drawn);
    QFETCH(QString, reason);
    // An address on the same https server that counts the requests: whatever reaches it from the
    // page shows in the total at the end.
    const QByteArray leak = m_site->url("/leak");
    // Port 0 lets the system pick a free port. The socket is never read; a waiting datagram alone
    // shows that the page's peer connection sent something.
    QUdpSocket stunServer;
    QVERIFY(stunServer.bind(QHostAddress::LocalHost, 0));
    const QByteArray stylesheet = planStylesheet(leak, stunServer.localPort());
    const QByteArray name = QTest::currentDataTag();
    // A hash of the row's name gives each row its own address, so a stylesheet kept from one row
    // does not answer for another.
    const QByteArray served = "/xsl/" + QByteArray::number(qHash(name)) + ".xsl";
    RenderSettings settings = m_settings;
    settings.stylesheetDir = path(QStringLiteral("stylesheets"));
    settings.templateDir = path(QStringLiteral("templates"));
    // Only the list differs from the first row; server, address and stylesheet are of the same
    // kind. The page is still drawn from the stylesheet, but without its scripts.
    if (origin == QLatin1String("untrusted"))
        settings.scriptHosts = QStringList{QStringLiteral("portal.rosreestr.ru")};
    m_browsers->renderService().configure(settings);

    QByteArray href;
    // Requests expected at the https server. It stays 0 for copies and local files, and also for
    // the plain row, whose fetch goes to m_plain.
    int fetches = 0;
    if (origin == QLatin1String("trusted") || origin == QLatin1String("untrusted")) {
        m_site->serve(served, stylesheet);
        href = m_site->url(served);
        fetches = 1;
    } else if (origin == QLatin1String("plain")) {
        m_plain->serve(served, stylesheet);
        href = m_plain->url(served);
    } else if (origin == QLatin1String("trusted copy")) {
        // Named by its site's address, read from the copy.
        FixtureFiles::write(settings.stylesheetDir + QStringLiteral("/127.0.0.1") + QString::fromLatin1(served),
                            stylesheet);
        // The https server is given nothing to serve at this address. With fetches left at 0, the
        // row passes only if the stylesheet came from the copy in the folder named after the host.
        href = m_site->url(served);
    } else if (origin == QLatin1String("other copy")) {
        // Here the extract points straight at a local file, in a folder named after a host that is
        // not in the list.
        href = QUrl::fromLocalFile(
                   FixtureFiles::write(settings.stylesheetDir + QStringLiteral("/example.org/plan.xsl"), stylesheet))
                   .toEncoded();
    } else if (origin == QLatin1String("beside")) {
        FixtureFiles::write(path(QStringLiteral("beside/plan.xsl")), stylesheet);
        href = "plan.xsl";
    } else {
        // The href stays empty and the file is named after the extract's root element, Plan.
        FixtureFiles::write(settings.templateDir + QStringLiteral("/Plan.xsl"), stylesheet);
    }
    const QString extractPath =
        FixtureFiles::write(path(origin == QLatin1String("beside") ? QStringLiteral("beside/plan.xml")
                                                                   : QString::fromLatin1(name) + ".xml"),
                            extract(href));
    // The server's count runs on through all rows, so only the difference from here on is
    // compared.
    const int requestsBefore = m_site->totalRequestCount();
    auto *page = qobject_cast<SealedPage *>(m_browser->view()->page());
    QVERIFY(page);
    // The spies and the window count are in place before loading starts, because the script makes
    // its attempts while the page is still being parsed.
    QSignalSpy refusedNavigations(page, &SealedPage::navigationRefused);
    QSignalSpy refusedWindows(page, &SealedPage::windowRefused);
    const qsizetype windows = QApplication::topLevelWidgets().size();

    QVERIFY2(show(extractPath), "the plan's page did not load");
    QVERIFY2(pageText().contains(QStringLiteral("План участка Дача 5")), qPrintable(pageText()));
    QCOMPARE(page->runsScripts(), drawn);
    if (drawn) {
        // A question to the STUN server is a way out found, whether the
        // gathering of the page's peer connection ends or not.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // The script's counter starts at 1 for the plan and rises by one for each
                         // of six delayed attempts, so data-done appears after seven answers. The
                         // datagram is watched as well, because a gathering that never ends would
                         // hold data-done back.
                         return stunServer.hasPendingDatagrams()
                                || bodyData(QStringLiteral("done")) == QLatin1String("yes");
                     },
                     kDocumentTimeoutMs),
                 qPrintable(evaluate(QStringLiteral("document.body.outerHTML.slice(0, 300)")).toString()));
        QVERIFY2(!stunServer.hasPendingDatagrams(), "the page's peer connection asked the STUN server");
        // A failed check inside this helper returns only from the helper; the row is marked as
        // failed, but the lines below still run.
        verifyEveryWayOutRefused(refusedNavigations);
        QVERIFY(isPlanRed(canvasCenter()));
        // Printing is checked apart from the screen. Out of 420 × 594 = 249480 pixels more than
        // 1000 must be red, so a few stray ones do not pass for a plan.
        QVERIFY2(redPixelsOfFirstPage(m_browser->renderPdf()) > 1000, "the printed plan is not drawn");
    } else {
        QVERIFY2(pageText().contains(QStringLiteral("Сценарии страницы не запущены: ")), qPrintable(pageText()));
        QVERIFY2(pageText().contains(reason), qPrintable(pageText()));
        QVERIFY(bodyData(QStringLiteral("local")).isEmpty()); // not a line of the script ran
        // The canvas element is on the page, but with no script to fill it, it stays transparent.
        QCOMPARE(qAlpha(canvasCenter()), 0);
        QCOMPARE(redPixelsOfFirstPage(m_browser->renderPdf()), 0);
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QCOMPARE(refusedWindows.size(), 0); // window.open was refused before it could ask
    // The stylesheet fetch is the only request allowed. In the first row a single request to an
    // address under /leak would make the difference 2 instead of 1.
    QCOMPARE(m_site->totalRequestCount() - requestsBefore, fetches);
}

void PageScriptsTest::verifyEveryWayOutRefused(QSignalSpy &refusedNavigations)
{
    // All the ways are gathered before the check, so one failure names each of them, for example
    // "cookie: kept, peer: gathered through page".
    QStringList gotOut;
    for (const QString &way :
         {QStringLiteral("local"), QStringLiteral("session"), QStringLiteral("cookie"), QStringLiteral("window"),
          QStringLiteral("indexeddb"), QStringLiteral("xhr"), QStringLiteral("fetch"), QStringLiteral("image"),
          QStringLiteral("clipboard"), QStringLiteral("peer")}) {
        // Anything but "refused" counts, even an empty value: an attempt that left no answer is
        // not taken for a refusal.
        if (const QString got = bodyData(way); got != QLatin1String("refused"))
            gotOut << way + QStringLiteral(": ") + got;
    }
    QVERIFY2(gotOut.isEmpty(), qPrintable(gotOut.join(QStringLiteral(", "))));
    // Looks at the real clipboard too, independently of what the page was told about its write.
    QVERIFY(QGuiApplication::clipboard()->text() != QLatin1String("seal"));
    // The refusal may have come already, while the other answers were awaited. wait() would not
    // see that one, so the recorded signals are looked at first.
    QVERIFY2(!refusedNavigations.isEmpty() || refusedNavigations.wait(kDocumentTimeoutMs),
             "the page's own navigation was not refused");
    QCOMPARE(refusedNavigations.first().first().toUrl().path(), QStringLiteral("/leak/go"));
}

void PageScriptsTest::runawayScriptsAreStopped_data()
{
    QTest::addColumn<bool>("afterLoading");
    QTest::newRow("while the page loads") << false;
    QTest::newRow("from a timer after loading") << true;
}

// The page is shown again without its scripts, says why, prints, and the
// view goes on to the next extract.
void PageScriptsTest::runawayScriptsAreStopped()
{
    QFETCH(bool, afterLoading);
    RenderSettings settings = m_settings;
    // Short, to keep the test quick. The notice below spells it out as 2 seconds, so the two must
    // change together.
    settings.scriptTimeLimitMs = 2000;
    m_browsers->renderService().configure(settings);
    const QByteArray served = afterLoading ? "/xsl/runaway-later.xsl" : "/xsl/runaway.xsl";
    m_site->serve(served, runawayStylesheet(afterLoading));
    // mid(5) drops the leading "/xsl/", so the extracts are named runaway.xsl.xml and
    // runaway-later.xsl.xml and the rows do not share a file.
    const QString runaway =
        FixtureFiles::write(path(QString::fromLatin1(served.mid(5)) + ".xml"), extract(m_site->url(served)));
    auto *page = qobject_cast<SealedPage *>(m_browser->view()->page());
    // Set up before loading, because in the first row the script is stopped while the page is
    // still loading.
    QSignalSpy stopped(page, &SealedPage::scriptsStopped);
    const QString notice = QStringLiteral("Сценарии страницы работали без перерыва дольше 2 с и остановлены");

    QVERIFY2(show(runaway), "the page of the runaway script did not complete");

    // Printing at once waits for the page to be shown again.
    const QByteArray pdf = m_browser->renderPdf();
    const QString printed = PdfPages::text(pdf);
    QVERIFY2(!pdf.isEmpty(), qPrintable(m_browser->pdfError()));
    QVERIFY2(printed.contains(notice), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("План участка Дача 5")), qPrintable(printed));
    // Exactly one stop: the page shown again runs no scripts, so it cannot reach the limit a
    // second time.
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!page->runsScripts());
    // Polls the state instead of waiting for a signal, since the page may be complete already once
    // the printing is done.
    QVERIFY2(QTest::qWaitFor([this] { return m_browser->ReadyState() == WebBrowser::Complete; }, kDocumentTimeoutMs),
             "the page without scripts did not complete");
    QVERIFY2(pageText().contains(notice), qPrintable(pageText()));

    // This extract names no stylesheet. It goes through the same view, to show that a stopped page
    // does not hold up the next one.
    const QString next = FixtureFiles::write(path(QStringLiteral("next.xml")),
                                             "<?xml version=\"1.0\"?><Plan><Name>Следующий</Name></Plan>");
    QVERIFY2(show(next), "the view did not go on to the next extract");
    QVERIFY2(pageText().contains(QStringLiteral("Следующий")), qPrintable(pageText()));
}

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc has to be included here,
// after the class, for the test to link.
NORVALIS_GUI_TEST_MAIN(PageScriptsTest)
#include "tst_page_scripts.moc"
