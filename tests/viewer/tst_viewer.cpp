/*
 * Runs a real main window and its web view through loading extracts: from local and remote
 * stylesheets, replaced halfway, missing, very large, or with a transform that does not end. A
 * test writes its XML into a temporary folder, starts a navigation through the window or a
 * WebBrowser, waits for documentComplete on a signal spy and then reads the page back as plain
 * text. init() and cleanup() give each test its own window, but the folder and the browser context
 * live for the whole run, so files, the stylesheet cache and render settings carry over from one
 * test to the next. Web sites are played by LocalHttpServer, whose request counts show what was
 * really fetched.
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "PdfPages.h"
#include "TestTimeouts.h"

#include "app/APPMain.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/PageResourcePolicy.h"
#include "ui/browser/WebBrowser.h"
#include "ui/shell/ShellListView.h"
#include "LocalHttpServer.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScopeGuard>
#include <QSet>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFutureWatcher>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// 30 MB of XML through a stylesheet and a page as large: about 25 s on an idle
// two-core machine, up to 150 s measured on a loaded one.
constexpr int kLargeDocumentTimeoutMs = 240000;

} // namespace

// Showing extracts in the document view and keeping the print commands in step.
class ViewerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void commandsOffAtOnceAndOnAfterCompletion();
    void vanishedFileLeavesViewAndCommandsOff();
    void secondQuickNavigationWins();
    void reopeningTheShownFileLoadsItAgain();
    void extractsInTurnKeepOwnOriginsInOneRendererProcess();
    void readyStateIsBelowCompleteRightAfterNavigate();
    void stylesheetFromFileRendersCyrillic();
    void largeExtractDisplays();
    void remoteStylesheetRendersAndComesBackFromTheCache();
    void pageLoadsOnlyFromItsStylesheetSite_data();
    void pageLoadsOnlyFromItsStylesheetSite();
    void unavailableStylesheetShowsDataAndPrintsIt();
    void leavingRunawayStylesheetsFreesTheWorkers();
    void longLoadShowsItIsWorking();
    void pageAskedForDuringALoadingIsLoadedAfterItStops();
    void xmlTreeAndBackFromContextMenuAndShortcut();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    QString pageText(WebBrowser *browser);
    bool commandsEnabled() const;

    QTemporaryDir m_dir;
    // Handed to every window the tests build. It is declared before the window because members are
    // destroyed in reverse order, so a window still alive at the end goes before the context it
    // was built on.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<TformMain> window;
};

// Writes the stylesheet that extract() names by a relative address, so it has to lie in the same
// folder as the extracts. The heading it adds, "Выписка: ", is not in the XML and therefore shows
// that the transform ran; the Tail element is put last so that a test can tell whether the end of
// a document arrived.
void ViewerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(QStringLiteral("style.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
              "<xsl:template match=\"/\"><html><body><h1>Выписка: <xsl:value-of select=\"/Extract/Name\"/></h1>"
              "<xsl:for-each select=\"/Extract/Row\"><div><xsl:value-of select=\".\"/></div></xsl:for-each>"
              "<p><xsl:value-of select=\"/Extract/Tail\"/></p></body></html></xsl:template>"
              "</xsl:stylesheet>");
}

// Qt Test calls this before each test function and skips the function when a check here fails. The
// window is waited for until it is on the screen, because tests move the pointer, press keys and
// look at visible widgets.
void ViewerTest::init()
{
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Destroys the window with its view before the next init(), so no page, selection or loading
// passes from one test to another.
void ViewerTest::cleanup()
{
    window.reset();
}

// Returns the full path, or an empty string when the file cannot be opened or not all bytes are
// accepted. WriteOnly truncates, so a name used twice holds the later content. The QFile closes as
// the function returns, which puts the content on disk before the caller navigates to it.
QString ViewerTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// Both arguments go into the XML unescaped, so they must be well-formed UTF-8 markup or text. With
// "Первая" as the name, the rendered page begins "Выписка: Первая" and, without rows, goes
// straight on to "конец".
static QByteArray extract(const QByteArray &name, const QByteArray &rows = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\n"
           "<Extract><Name>"
           + name + "</Name>" + rows + "<Tail>конец</Tail></Extract>\n";
}

// toPlainText answers later through a callback, so the function turns the event loop until the
// callback has run. On a timeout it returns a marker sentence that matches none of the texts the
// tests look for, and the caller's own check then fails with that sentence in hand.
QString ViewerTest::pageText(WebBrowser *browser)
{
    QString text;
    bool done = false;
    browser->view()->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kDocumentTimeoutMs))
        return QStringLiteral("<the page gave no text>");
    return text;
}

// True when all three print commands are on. Its negation therefore says that at least one of them
// is off, not that every one is. The actions are looked up by object name and used directly, so
// renaming one of them in the window means changing it here too.
bool ViewerTest::commandsEnabled() const
{
    const auto *print = window->findChild<QAction *>(QStringLiteral("actPrint"));
    const auto *preview = window->findChild<QAction *>(QStringLiteral("actPreview"));
    const auto *setup = window->findChild<QAction *>(QStringLiteral("actPageSetup"));
    return print->isEnabled() && preview->isEnabled() && setup->isEnabled();
}

void ViewerTest::commandsOffAtOnceAndOnAfterCompletion()
{
    const QString path = writeFile(QStringLiteral("a.xml"), extract("Первая"));
    // The spy is made before the navigation starts, so a completion cannot slip by between the
    // call and the wait. The other tests keep the same order.
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    // No event loop has run since OpenExtract, so the commands must have been switched off inside
    // that call. The same holds for the ready state below.
    QVERIFY(!commandsEnabled());
    QVERIFY(window->documentView()->ReadyState() < WebBrowser::Complete);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show a.xml");
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->ReadyState(), int(WebBrowser::Complete));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка: Первая")));
}

// Opens a good extract first, then two paths that cannot be opened, and checks that the view was
// left alone while the commands went off. The view's ready state and the commands are thus
// separate: the page stays Complete although it may not be printed.
void ViewerTest::vanishedFileLeavesViewAndCommandsOff()
{
    const QString shown = writeFile(QStringLiteral("shown.xml"), extract("Показана"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(shown);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show shown.xml");
    // Forgets the completion of shown.xml, so that the spy being empty at the end means that
    // nothing has completed since.
    complete.clear();
    const QUrl shownUrl = window->documentView()->documentUrl();

    const QString gone = writeFile(QStringLiteral("gone.xml"), extract("Исчезла"));
    // Written and then removed, so the path is well formed and lies in a real folder; the one
    // thing wrong with it is that the file is no longer there.
    QVERIFY(QFile::remove(gone));
    window->OpenExtract(gone);
    window->OpenExtract(m_dir.path()); // a folder is no file either
    QVERIFY(!commandsEnabled());
    // Any navigation would have left the complete state at once: none began.
    QCOMPARE(window->documentView()->ReadyState(), int(WebBrowser::Complete));
    QCOMPARE(window->documentView()->documentUrl(), shownUrl);
    // Checked before pageText(), which turns the event loop. The text below then shows that the
    // first extract is still the page in the view.
    QVERIFY(complete.isEmpty());
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Показана")));
}

// Opens a slow document and a quick one straight after it, and checks that the view ends up with
// the second and stays with it after the first render has ended.
void ViewerTest::secondQuickNavigationWins()
{
    QByteArray big;
    big.reserve(8 << 20);
    big += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Extract>";
    // Adds whole rows until the size reaches 8 << 20, that is 8388608 bytes. The document names no
    // stylesheet, unlike the ones made by extract(), so its heading cannot be mistaken for that of
    // quick.xml.
    while (big.size() < (8 << 20))
        big += "<Row>Строка реестра с данными об объекте</Row>\n";
    big += "</Extract>\n";
    const QString first = writeFile(QStringLiteral("slow.xml"), big);
    const QString second = writeFile(QStringLiteral("quick.xml"), extract("Вторая"));

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(first);
    // Called before the event loop gets a turn, so the first navigation is replaced while its
    // render is still under way.
    window->OpenExtract(second);
    // Returns at the first completion, whichever document it belongs to. The count and the heading
    // checked further down are what tell the two apart: a completed slow.xml would bring a second
    // signal or a page without "Выписка: Вторая".
    QVERIFY2(complete.wait(2 * kDocumentTimeoutMs), "the document view did not show quick.xml");
    QVERIFY(commandsEnabled());
    const QUrl quickUrl = window->documentView()->documentUrl();
    // The superseded render still runs; once it has been handed back (its
    // watcher gone), it must not have replaced the page.
    QTRY_VERIFY2_WITH_TIMEOUT(window->documentView()->findChildren<QFutureWatcherBase *>().isEmpty(),
                              "the superseded render of slow.xml did not end", 2 * kDocumentTimeoutMs);
    // One signal in all: slow.xml reported no completion, neither before quick.xml nor when its
    // render was handed back.
    QCOMPARE(complete.count(), 1);
    QCOMPARE(window->documentView()->ReadyState(), int(WebBrowser::Complete));
    QCOMPARE(window->documentView()->documentUrl(), quickUrl);
    const QString text = pageText(window->documentView());
    QVERIFY2(text.contains(QStringLiteral("Выписка: Вторая")), qPrintable(text.left(200)));
}

void ViewerTest::reopeningTheShownFileLoadsItAgain()
{
    const QString path = writeFile(QStringLiteral("again.xml"), extract("Снова"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show again.xml");
    QVERIFY(commandsEnabled());
    // The same path as the one on show. The call must begin a real load and not return early as if
    // there were nothing to do, which the commands going off at once makes visible.
    window->OpenExtract(path);
    QVERIFY(!commandsEnabled());
    // wait() needs a signal that arrives after it is called. The completion already recorded in
    // the spy does not satisfy it, so this is proof of a second load.
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show again.xml the second time");
    QVERIFY(commandsEnabled());
}

void ViewerTest::extractsInTurnKeepOwnOriginsInOneRendererProcess()
{
    // A renderer process started for every extract shown cost a tenth of a
    // second or more per click; the pages must still not share an origin.
    WebBrowser *browser = window->documentView();
    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    QList<QUrl> urls;
    QList<qint64> processes;
    // The three extracts go through the same view one after another, each waited for before the
    // next, so that the address and the process id noted at the end of a turn belong to the page
    // just read.
    for (const QByteArray &name : {QByteArray("Первая"), QByteArray("Вторая"), QByteArray("Третья")}) {
        const QString path = writeFile(QString::fromUtf8("turn-" + name + ".xml"), extract(name));
        browser->Navigate(path);
        QVERIFY2(complete.wait(kDocumentTimeoutMs), qPrintable(QStringLiteral("the view did not show ") + path));
        QVERIFY(pageText(browser).contains(QStringLiteral("Выписка: ") + QString::fromUtf8(name)));
        urls.append(browser->view()->url());
        processes.append(browser->view()->page()->renderProcessPid());
    }
    // A set drops duplicates, so three entries mean three different hosts. Two pages with the same
    // host would give a size of 2.
    QCOMPARE(QSet<QString>({urls[0].host(), urls[1].host(), urls[2].host()}).size(), 3);
    // renderProcessPid() gives 0 when the page has no render process. Without this check two zeros
    // would compare equal below and pass for a shared process. The first page's process is not
    // compared, so the view may change its process once, between the first extract and the second.
    QVERIFY(processes[1] > 0);
    QCOMPARE(processes[2], processes[1]);
}

// Navigates the browser itself, without the window's OpenExtract, so the drop below Complete has
// to come from WebBrowser. Both a rendered extract and a plain about:blank must leave the Complete
// state before Navigate returns; a caller that polls ReadyState right after Navigate would
// otherwise take the old page for the new one.
void ViewerTest::readyStateIsBelowCompleteRightAfterNavigate()
{
    WebBrowser *browser = window->documentView();
    const QString path = writeFile(QStringLiteral("state.xml"), extract("Состояние"));
    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    browser->Navigate(path);
    QVERIFY(browser->ReadyState() < WebBrowser::Complete);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show state.xml");
    QCOMPARE(browser->ReadyState(), int(WebBrowser::Complete));
    browser->Navigate(QStringLiteral("about:blank"));
    QVERIFY(browser->ReadyState() < WebBrowser::Complete);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show the blank page");
}

void ViewerTest::stylesheetFromFileRendersCyrillic()
{
    // The file name has spaces and Cyrillic letters, and the name inside has a comma and the sign
    // №. The path must survive becoming an address, the relative style.xsl must be found from it,
    // and the text must come through the transform unchanged.
    const QString path = writeFile(QStringLiteral("имя с пробелом.xml"), extract("Квартира №5, г. Москва"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show the file named in Cyrillic");
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка: Квартира №5, г. Москва")));
}

void ViewerTest::largeExtractDisplays()
{
    // 30 MB of XML through the stylesheet, and an HTML page well over 2 MB.
    // Rows of a hundred parcels each: the engine's layout time grows with the
    // number of rows, which is not what this test is about.
    QByteArray rows;
    // Reserves 31 MiB for a loop that stops just past 30 MiB, so the array does not have to grow
    // and copy itself on the way.
    rows.reserve(31 << 20);
    // n is the first parcel of a row and moves by a hundred: the first row holds parcels 1 to 100,
    // the second 101 to 200. The size is tested between rows, so the last one is finished even
    // when it passes the limit.
    for (int n = 1; rows.size() < (30 << 20); n += 100) {
        rows += "<Row>";
        for (int parcel = n; parcel < n + 100; ++parcel)
            rows += "Земельный участок 77:01:0001001:" + QByteArray::number(parcel)
                    + ", площадь 1200 кв. м, адрес: г. Москва, ул. Тверская; ";
        rows += "</Row>\n";
    }
    // A row with a text of its own at the very end. Finding it in the page shows that the
    // transform reached the last row, which the repeated parcel text could not show.
    rows += "<Row>ПОСЛЕДНЯЯ СТРОКА</Row>";
    const QString path = writeFile(QStringLiteral("large.xml"), extract("Большая", rows));
    // The content is on disk now. The copy of some 30 MB is let go before the render needs memory
    // of its own.
    rows.clear();
    // Guards the test's premise. writeFile() returns an empty path on failure and the size would
    // then be 0, so a failed write ends the test here and not after a four minute wait.
    QVERIFY(QFileInfo(path).size() > (30 << 20));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kLargeDocumentTimeoutMs), "the document view did not show the 30 MB extract");
    const QString text = pageText(window->documentView());
    // The start, the last row and the tail together show that the page was cut at neither end.
    // Trimming allows for line ends that the plain text may have after the last paragraph.
    QVERIFY(text.startsWith(QStringLiteral("Выписка: Большая")));
    QVERIFY(text.contains(QStringLiteral("ПОСЛЕДНЯЯ СТРОКА")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("конец")));
}

void ViewerTest::remoteStylesheetRendersAndComesBackFromTheCache()
{
    // A stylesheet on a web site that names a picture and a style sheet of
    // the same site: the page loads them, and renders again when the site is
    // gone, from the stylesheet cache.
    LocalHttpServer site;
    QVERIFY(site.start());
    // The stylesheet asks for windows-1251 output while its own text and the extract are UTF-8, so
    // the Cyrillic heading read back below also shows that the declared output encoding does not
    // spoil the letters.
    site.serve("/xsl/view.xsl",
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:output method=\"html\" encoding=\"windows-1251\"/>"
               "<xsl:template match=\"/\"><html><head><link rel=\"stylesheet\" href=\""
                   + site.url("/css/page.css")
                   + "\"/>"
                     "</head><body><img src=\""
                   + site.url("/img/seal.png")
                   + "\"/>"
                     "<h1>Выписка с сайта: <xsl:value-of select=\"/Extract/Name\"/></h1></body></html></xsl:template>"
                     "</xsl:stylesheet>");
    site.serve("/css/page.css", "h1 { color: #223344; }");
    site.serve("/img/seal.png",
               QByteArray::fromBase64(
                   "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    // The stylesheet is named by its full address on the site, so the first load has to fetch it
    // over HTTP; nothing of that name is written to the folder.
    const QString path =
        writeFile(QStringLiteral("remote.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\""
                      + site.url("/xsl/view.xsl") + "\"?>\n<Extract><Name>Дом 7</Name></Extract>\n");

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show remote.xml");
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка с сайта: Дом 7")));
    // The page has loaded, its picture and style sheet with it.
    QCOMPARE(site.requestCount("/img/seal.png"), 1);
    // A count of exactly one also means that the style sheet was not fetched twice. Both counts
    // are compared without waiting, because the page reports completion after its resources have
    // been dealt with.
    QCOMPARE(site.requestCount("/css/page.css"), 1);

    // The order matters: with the site stopped and the render service configured anew before the
    // extract is opened again, the heading can come from no place but the stored stylesheet. The
    // request counts are not looked at again, since nobody is left to answer.
    site.stop();
    m_browsers.renderService().configure(m_browsers.renderService().settings()); // a fresh renderer: no memory cache
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show remote.xml from the cache");
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка с сайта: Дом 7")));
}

// The same page is tried under two rules. With a stylesheet from a site, that site may serve the
// page and the other server may not; with a stylesheet from a file there is no such site, so both
// servers are out of bounds.
void ViewerTest::pageLoadsOnlyFromItsStylesheetSite_data()
{
    QTest::addColumn<bool>("remoteStylesheet");
    QTest::newRow("stylesheet from a site") << true;
    QTest::newRow("stylesheet from a file") << false;
}

// A page may load from the web only what the site of its stylesheet serves:
// an address of another server, with the extract's data in it or not, is
// never asked for.
void ViewerTest::pageLoadsOnlyFromItsStylesheetSite()
{
    QFETCH(bool, remoteStylesheet);
    LocalHttpServer site;
    LocalHttpServer other;
    QVERIFY(site.start());
    QVERIFY(other.start());
    site.serve("/img/seal.png",
               QByteArray::fromBase64(
                   "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    // The page names four resources: a style sheet, a picture and a frame on the other server, and
    // a picture on the site. The braces in the picture's address are an attribute value template:
    // the transform puts the extract's Name into the query, so a request let through would carry
    // data out of the extract.
    const QByteArray stylesheet = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                  "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
                                  "<xsl:template match=\"/\"><html><head><link rel=\"stylesheet\" href=\""
                                  + other.url("/leak.css")
                                  + "\"/>"
                                    "</head><body><h1>Выписка: <xsl:value-of select=\"/Extract/Name\"/></h1>"
                                    "<img src=\""
                                  + other.url("/leak.png?name=")
                                  + "{/Extract/Name}\"/>"
                                    "<iframe src=\""
                                  + other.url("/frame.html")
                                  + "\"></iframe>"
                                    "<img src=\""
                                  + site.url("/img/seal.png") + "\"/></body></html></xsl:template></xsl:stylesheet>";
    // Relative by default, which matches the leak.xsl written beside the extract in the second
    // branch. The remote row replaces it with the full address, and then no file is written.
    QByteArray href = "leak.xsl";
    if (remoteStylesheet) {
        site.serve("/xsl/leak.xsl", stylesheet);
        href = site.url("/xsl/leak.xsl");
    } else {
        writeFile(QStringLiteral("leak.xsl"), stylesheet);
    }
    const QString path =
        writeFile(QStringLiteral("leak.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + href
                      + "\"?>\n<Extract><Name>Дом 9</Name></Extract>\n");
    auto *policy = window->documentView()->view()->page()->profile()->findChild<PageResourcePolicy *>();
    // Attached to the policy of the page's own profile before the extract is opened, so that
    // refusals made early in the load are recorded too.
    QSignalSpy blocked(policy, &PageResourcePolicy::requestBlocked);
    // Counts the refused requests that were meant for one server. The servers are told apart by
    // port, taken from the address in the signal's first argument.
    const auto blockedFrom = [&blocked](const LocalHttpServer &server) {
        int count = 0;
        for (const QList<QVariant> &arguments : blocked)
            count += arguments.first().toUrl().port() == server.port() ? 1 : 0;
        return count;
    };

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка: Дом 9")));
    // The page has loaded when every resource it names was fetched or refused.
    QCOMPARE(other.totalRequestCount(), 0);
    // Read together with the zero above: the other server saw nothing, and that is because
    // requests to it were refused, not because the page never made them. The bound is a minimum,
    // which leaves open whether the frame is reported as well.
    QVERIFY2(blockedFrom(other) >= 2, "the picture and the style sheet of the other server were not refused");
    if (remoteStylesheet) {
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount("/img/seal.png"), 1, 10000);
    } else {
        // Without a site of its own the page may not fetch even the harmless picture: the site
        // gets no request and the policy reports exactly one refusal for it.
        QCOMPARE(site.totalRequestCount(), 0);
        QCOMPARE(blockedFrom(site), 1);
    }
}

void ViewerTest::unavailableStylesheetShowsDataAndPrintsIt()
{
    // An old extract whose stylesheet is on a site that cannot be reached,
    // and was never fetched before.
    LocalHttpServer site;
    // Started just to obtain an address with a real port, then stopped before the extract is
    // opened, so that nothing answers there.
    QVERIFY(site.start());
    const QByteArray address = site.url("/xsl/old-form.xsl");
    site.stop();
    const QString path =
        writeFile(QStringLiteral("old.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + address
                      + "\"?>\n<Extract><Name>Дача 12</Name><Area>600</Area></Extract>\n");

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    const QString shown = pageText(window->documentView());
    QVERIFY2(shown.contains(QString::fromUtf8(address)), qPrintable(shown));
    // The address of the missing stylesheet must come before the data. This also fails when the
    // data is missing, since indexOf then gives -1, which is not greater than the position of the
    // address found above.
    QVERIFY2(shown.indexOf(QStringLiteral("<Name>Дача 12</Name>")) > shown.indexOf(QString::fromUtf8(address)),
             qPrintable(shown));
    // The fallback page counts as a finished document, so it can be printed like any other.
    QVERIFY(commandsEnabled());

    // Printing prints the page shown: the reason and the data below it.
    const QString printed = PdfPages::text(window->documentView()->renderPdf());
    QVERIFY2(printed.contains(QStringLiteral("old-form.xsl")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("Дача 12")), qPrintable(printed));
}

void ViewerTest::leavingRunawayStylesheetsFreesTheWorkers()
{
    // Bounds far beyond the test's patience: only leaving the extracts can
    // stop their stylesheets.
    const RenderSettings original = m_browsers.renderService().settings();
    RenderSettings patient = original;
    // Ten minutes, against waits of at most one minute below. If the next extracts complete in
    // time, the workers cannot have been freed by this limit.
    patient.transformTimeLimitMs = 10 * 60 * 1000;
    m_browsers.renderService().configure(patient);
    // The render service belongs to the context shared by all tests. A guard puts its settings
    // back even when a QVERIFY returns early; being declared before the site and the two browsers,
    // it runs after they are destroyed.
    const auto restore = qScopeGuard([this, original] { m_browsers.renderService().configure(original); });

    LocalHttpServer site;
    QVERIFY(site.start());
    site.serve("/begun/1", "<begun/>");
    site.serve("/begun/2", "<begun/>");
    // Says on the site that it has begun, then visits every node once for
    // every node, eight levels deep.
    const auto endless = [&](const QByteArray &begun) {
        QByteArray loops = "<xsl:if test=\"count(//node()) &lt; 0\">never</xsl:if>";
        for (int level = 0; level < 8; ++level)
            loops = "<xsl:for-each select=\"//node()\">" + loops + "</xsl:for-each>";
        // The document() call stands ahead of the loops, so the request for the "begun" address
        // goes out before the transform disappears into them. That request is the test's only sign
        // from inside a running stylesheet.
        return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:template match=\"/\"><p><xsl:value-of select=\"name(document('"
               + site.url(begun) + "')/*)\"/>" + loops + "</p></xsl:template></xsl:stylesheet>";
    };
    // Served by the site: only code from a site may tell that site it has begun.
    site.serve("/xsl/endless-1.xsl", endless("/begun/1"));
    site.serve("/xsl/endless-2.xsl", endless("/begun/2"));
    const auto styled = [](const QByteArray &stylesheet) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + stylesheet
               + "\"?>\n<Extract><Name>Долгая</Name><Row>1</Row><Row>2</Row><Row>3</Row><Tail>конец</Tail></Extract>\n";
    };

    // Two browsers on the same context, one for each render worker. With just one worker held up,
    // the other could render the next extract and the test would pass without anything having been
    // stopped.
    WebBrowser first(m_browsers);
    WebBrowser second(m_browsers);
    first.Navigate(writeFile(QStringLiteral("endless-1.xml"), styled(site.url("/xsl/endless-1.xsl"))));
    second.Navigate(writeFile(QStringLiteral("endless-2.xml"), styled(site.url("/xsl/endless-2.xsl"))));
    // Both render workers are inside the endless stylesheets now.
    QTRY_VERIFY2_WITH_TIMEOUT(site.requestCount("/begun/1") == 1 && site.requestCount("/begun/2") == 1,
                              "both endless stylesheets to begin", 30000);

    // Made after the endless documents were started, so the spies are about the next extracts.
    QSignalSpy firstComplete(&first, &WebBrowser::documentComplete);
    QSignalSpy secondComplete(&second, &WebBrowser::documentComplete);
    // Navigating away is what has to stop the endless transform. The new extract uses the local
    // style.xsl and needs a free worker to be rendered.
    first.Navigate(writeFile(QStringLiteral("next-1.xml"), extract("Следующая")));
    second.Navigate(writeFile(QStringLiteral("next-2.xml"), extract("Другая")));
    QVERIFY2(firstComplete.wait(60000), "the first browser's next extract to complete");
    // The second browser may finish while the first is still being waited for. wait() reacts to
    // new signals alone, so a completion already in the spy has to be looked for first.
    QVERIFY2(!secondComplete.isEmpty() || secondComplete.wait(60000), "the second browser's next extract to complete");
    QVERIFY(pageText(&first).contains(QStringLiteral("Выписка: Следующая")));
    QVERIFY(pageText(&second).contains(QStringLiteral("Выписка: Другая")));
}

// Looks at the application's override cursor, the one on top of the stack when there are several.
// The pointer is null when no override is set, which counts as not busy.
static bool busyCursorShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// A render that waits for its stylesheet: the thin bar over the view and the
// busy cursor over it show while it waits, and both go when it is complete.
void ViewerTest::longLoadShowsItIsWorking()
{
    LocalHttpServer site;
    QVERIFY(site.start());
    // The request arrives and is counted but gets no reply, so the render stays waiting until the
    // site is stopped. That gives the test a load of any length it needs, without timing guesses.
    site.serve("/xsl/slow.xsl", {}, 200, LocalHttpServer::neverAnswer);
    const QString path =
        writeFile(QStringLiteral("slow-remote.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\""
                      + site.url("/xsl/slow.xsl") + "\"?>\n<Extract><Name>Долго</Name></Extract>\n");
    WebBrowser *browser = window->documentView();
    QProgressBar *bar = browser->busyIndicator();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    const QPoint overView = browser->mapToGlobal(browser->rect().center());
    // The pointer is placed over the view before the load begins, because the busy cursor depends
    // on where it is. The move takes effect through the event loop, hence the wait for
    // underMouse().
    QCursor::setPos(overView);
    QTRY_VERIFY2_WITH_TIMEOUT(browser->underMouse(), "the pointer never came over the document view", 10000);
    QVERIFY(!busyCursorShown());

    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    window->OpenExtract(path);
    // From this point the render is known to be waiting for its stylesheet, so whatever is seen
    // next belongs to a load in progress.
    QTRY_VERIFY2_WITH_TIMEOUT(site.requestCount("/xsl/slow.xsl") == 1, "the render never asked for its stylesheet",
                              30000);
    QTRY_VERIFY2_WITH_TIMEOUT(bar->isVisible(), "the long load showed no bar", 10000);
    // The bar lies along the top edge of the view over its full width. Its height is compared with
    // itself here and bounded on the next line.
    QCOMPARE(bar->geometry(), QRect(0, 0, browser->width(), bar->height()));
    QVERIFY(bar->height() <= 6);
    QVERIFY2(busyCursorShown(), "the cursor over the view is not busy");
    // The bar and the cursor were seen while the document was still incomplete, not in the moment
    // after it finished.
    QVERIFY(complete.isEmpty());

    // Only over the view: elsewhere the window keeps its cursors.
    QCursor::setPos(window->fileList()->mapToGlobal(window->fileList()->rect().center()));
    QTRY_VERIFY2_WITH_TIMEOUT(!busyCursorShown(), "the busy cursor stayed when the pointer left the view", 10000);
    QCursor::setPos(overView);
    QTRY_VERIFY2_WITH_TIMEOUT(busyCursorShown(), "the busy cursor did not come back over the view", 10000);

    site.stop(); // the stylesheet cannot be had: the error page completes the load
    QVERIFY2(complete.wait(60000), "the load did not complete once the site had gone");
    // Not waited for: the bar and the cursor must be gone by the time the completion has been
    // delivered. An error page ends the busy state just as a rendered one does.
    QVERIFY(!bar->isVisible());
    QVERIFY(!busyCursorShown());
    QVERIFY(commandsEnabled());
}

void ViewerTest::pageAskedForDuringALoadingIsLoadedAfterItStops()
{
    // The engine can take in a page asked for while the view still loads an
    // earlier one without ever reporting its load (the print browser's first,
    // blank page on a slow start of the engine did so): that document never
    // completed, and a group print waited for it. So the earlier loading is
    // stopped, and the page loaded once it has.
    // Here the earlier page keeps loading for good: its picture never comes.
    LocalHttpServer site;
    QVERIFY(site.start());
    site.serve("/xsl/view.xsl",
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
               "<xsl:template match=\"/\"><html><body><h1>Выписка: <xsl:value-of select=\"/Extract/Name\"/></h1>"
               "<img src=\""
                   + site.url("/img/never.png")
                   + "\"/></body></html></xsl:template>"
                     "</xsl:stylesheet>");
    // The HTML arrives and is laid out, but the picture keeps the page loading. This holds up the
    // web engine, after the transform, while a stylesheet without an answer would hold up the
    // render before it.
    site.serve("/img/never.png", {}, 200, LocalHttpServer::neverAnswer);
    const QString loading =
        writeFile(QStringLiteral("loading.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\""
                      + site.url("/xsl/view.xsl") + "\"?>\n<Extract><Name>Долгая</Name></Extract>\n");
    const QString next = writeFile(QStringLiteral("next.xml"), extract("Следующая"));

    WebBrowser *browser = window->documentView();
    QWebEnginePage *page = browser->view()->page();
    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    window->OpenExtract(loading);
    // Both conditions are needed: the request shows that the engine has got as far as the picture,
    // and isLoading() that it has not given up on the page.
    QTRY_VERIFY2_WITH_TIMEOUT(site.requestCount("/img/never.png") == 1 && page->isLoading(),
                              "the view did not get to loading the picture of loading.xml", kDocumentTimeoutMs);
    QVERIFY(complete.isEmpty());
    // Noted now, because the page's address changes once the next extract is loaded. It identifies
    // the stop event below.
    const QUrl loadingUrl = page->url();

    QList<QPair<QWebEngineLoadingInfo::LoadStatus, QUrl>> loads;
    // Connected after the first page began to load, so its start is not recorded and the list
    // begins with whatever opening the next extract causes.
    connect(page, &QWebEnginePage::loadingChanged, this, [&loads](const QWebEngineLoadingInfo &info) {
        loads.append({info.status(), info.url()});
    });
    window->OpenExtract(next);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show next.xml");
    const QUrl nextUrl = browser->documentUrl();
    // The one completion is for the new page. The stopped one must not report itself as complete,
    // or its listeners would take a half-loaded page for a finished one.
    QCOMPARE(complete.first().first().toUrl(), nextUrl);
    // The size comes first because the at() calls below need three entries. The order is the point
    // of the test: the old page stops, then the new one starts, then it succeeds; a start before
    // the stop would be the overlap described above.
    QCOMPARE(loads.size(), 3);
    QCOMPARE(loads.at(0), qMakePair(QWebEngineLoadingInfo::LoadStoppedStatus, loadingUrl));
    QCOMPARE(loads.at(1), qMakePair(QWebEngineLoadingInfo::LoadStartedStatus, nextUrl));
    QCOMPARE(loads.at(2), qMakePair(QWebEngineLoadingInfo::LoadSucceededStatus, nextUrl));
    QVERIFY(commandsEnabled());
    QVERIFY(pageText(browser).contains(QStringLiteral("Выписка: Следующая")));
}

void ViewerTest::xmlTreeAndBackFromContextMenuAndShortcut()
{
    const QString first = writeFile(QStringLiteral("tree-a.xml"), extract("Дом у реки"));
    const QString second = writeFile(QStringLiteral("tree-b.xml"), extract("Сарай"));
    WebBrowser *browser = window->documentView();
    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    window->OpenExtract(first);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show tree-a.xml");
    QVERIFY(pageText(browser).contains(QStringLiteral("Выписка: Дом у реки")));

    // The view's context menu offers the tree; the main menus do not change.
    std::unique_ptr<QMenu> menu(browser->createContextMenu());
    // The toggle is the last entry of the menu. The menu is kept for the whole test and this one
    // action is used again and again, so its caption has to follow the view through changes it did
    // not cause itself, such as Ctrl+U or opening another extract.
    QAction *toggle = menu->actions().last();
    QCOMPARE(toggle->text(), QStringLiteral("Показать XML-дерево"));
    QVERIFY(toggle->isEnabled());
    // Entries of the menu bar without a menu of their own pass. The others must not contain this
    // action, so the command of the context menu is not the main menu's object.
    for (const QAction *item : window->menuBar()->actions())
        QVERIFY(!item->menu() || !item->menu()->actions().contains(toggle));

    toggle->trigger();
    // Switching to the tree is a navigation like any other: the commands go off inside trigger()
    // and come back with documentComplete.
    QVERIFY(!commandsEnabled());
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the view did not show the XML tree of tree-a.xml");
    QVERIFY(commandsEnabled());
    QString shown = pageText(browser);
    // Visible tags mean that the XML itself is on show, and the missing heading means that the
    // stylesheet was not applied.
    QVERIFY2(shown.contains(QStringLiteral("<Name>Дом у реки</Name>")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("Выписка:")), qPrintable(shown));
    // The caption names what the command will do next, so it is the opposite of what is on show.
    QCOMPARE(toggle->text(), QStringLiteral("Показать документ"));
    // Printing prints what is shown.
    const QString printed = PdfPages::text(browser->renderPdf());
    QVERIFY2(printed.contains(QStringLiteral("<Name>Дом у реки</Name>")), qPrintable(printed));

    // Ctrl+U anywhere in the window brings the document back.
    window->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(window.get()), "the main window did not become active");
    // The focus is put in the file list, away from the web view, so the shortcut has to work for
    // the window and not just for the view.
    window->fileList()->setFocus();
    QTest::keyClick(window->fileList(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "Ctrl+U did not bring the document of tree-a.xml back");
    QVERIFY(pageText(browser).contains(QStringLiteral("Выписка: Дом у реки")));
    QCOMPARE(toggle->text(), QStringLiteral("Показать XML-дерево"));

    // Another extract opens as a document even when the tree was shown last.
    toggle->trigger();
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the view did not show the XML tree again");
    // Opened while the tree is on show. The tree is a state of the extract being looked at, so the
    // new extract must come with its heading and the caption must return to offering the tree.
    window->OpenExtract(second);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the document view did not show tree-b.xml");
    QVERIFY(pageText(browser).contains(QStringLiteral("Выписка: Сарай")));
    QCOMPARE(toggle->text(), QStringLiteral("Показать XML-дерево"));
}

// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it has to be
// included here, after the class, for its slots and signals to link.
NORVALIS_GUI_TEST_MAIN_OF(ViewerTest, Application)
#include "tst_viewer.moc"
