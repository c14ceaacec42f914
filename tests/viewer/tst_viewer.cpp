#include "GuiTestMain.h"

#include "app/APPMain.h"
#include "platform/browser/RenderService.h"
#include "platform/browser/WebBrowser.h"
#include "platform/shell/ShellListView.h"
#include "LocalHttpServer.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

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
    void readyStateIsBelowCompleteRightAfterNavigate();
    void stylesheetFromFileRendersCyrillic();
    void largeExtractDisplays();
    void remoteStylesheetRendersAndComesBackFromTheCache();
    void longLoadShowsItIsWorking();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    QString pageText(WebBrowser *browser);
    bool commandsEnabled() const;

    QTemporaryDir m_dir;
    std::unique_ptr<TformMain> window;
};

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

void ViewerTest::init()
{
    window = std::make_unique<TformMain>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void ViewerTest::cleanup()
{
    window.reset();
}

QString ViewerTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

static QByteArray extract(const QByteArray &name, const QByteArray &rows = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\n"
           "<Extract><Name>" + name + "</Name>" + rows + "<Tail>конец</Tail></Extract>\n";
}

QString ViewerTest::pageText(WebBrowser *browser)
{
    QString text;
    bool done = false;
    browser->view()->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("<no answer>");
    return text;
}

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
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(!commandsEnabled());
    QVERIFY(window->documentView()->ReadyState() < WebBrowser::Complete);
    QVERIFY(complete.wait(30000));
    QVERIFY(commandsEnabled());
    QCOMPARE(window->documentView()->ReadyState(), int(WebBrowser::Complete));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка: Первая")));
}

void ViewerTest::vanishedFileLeavesViewAndCommandsOff()
{
    const QString shown = writeFile(QStringLiteral("shown.xml"), extract("Показана"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(shown);
    QVERIFY(complete.wait(30000));

    const QString gone = writeFile(QStringLiteral("gone.xml"), extract("Исчезла"));
    QVERIFY(QFile::remove(gone));
    window->OpenExtract(gone);
    window->OpenExtract(m_dir.path()); // a folder is no file either
    QVERIFY(!commandsEnabled());
    QVERIFY(!complete.wait(1500));
    QVERIFY(!commandsEnabled());
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Показана")));
}

void ViewerTest::secondQuickNavigationWins()
{
    QByteArray big;
    big.reserve(8 << 20);
    big += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Extract>";
    while (big.size() < (8 << 20))
        big += "<Row>Строка реестра с данными об объекте</Row>\n";
    big += "</Extract>\n";
    const QString first = writeFile(QStringLiteral("slow.xml"), big);
    const QString second = writeFile(QStringLiteral("quick.xml"), extract("Вторая"));

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(first);
    window->OpenExtract(second);
    QVERIFY(complete.wait(60000));
    QTRY_VERIFY(commandsEnabled());
    // Give the superseded render time to finish: it must not replace the page.
    QTest::qWait(3000);
    QCOMPARE(complete.count(), 1);
    const QString text = pageText(window->documentView());
    QVERIFY2(text.contains(QStringLiteral("Выписка: Вторая")), qPrintable(text.left(200)));
}

void ViewerTest::reopeningTheShownFileLoadsItAgain()
{
    const QString path = writeFile(QStringLiteral("again.xml"), extract("Снова"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    QVERIFY(commandsEnabled());
    window->OpenExtract(path);
    QVERIFY(!commandsEnabled());
    QVERIFY(complete.wait(30000));
    QVERIFY(commandsEnabled());
}

void ViewerTest::readyStateIsBelowCompleteRightAfterNavigate()
{
    WebBrowser *browser = window->documentView();
    const QString path = writeFile(QStringLiteral("state.xml"), extract("Состояние"));
    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    browser->Navigate(path);
    QVERIFY(browser->ReadyState() < WebBrowser::Complete);
    QVERIFY(complete.wait(30000));
    QCOMPARE(browser->ReadyState(), int(WebBrowser::Complete));
    browser->Navigate(QStringLiteral("about:blank"));
    QVERIFY(browser->ReadyState() < WebBrowser::Complete);
    QVERIFY(complete.wait(30000));
}

void ViewerTest::stylesheetFromFileRendersCyrillic()
{
    const QString path = writeFile(QStringLiteral("имя с пробелом.xml"), extract("Квартира №5, г. Москва"));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка: Квартира №5, г. Москва")));
}

void ViewerTest::largeExtractDisplays()
{
    // 30 MB of XML through the stylesheet, and an HTML page well over 2 MB.
    QByteArray rows;
    rows.reserve(31 << 20);
    for (int n = 1; rows.size() < (30 << 20); ++n)
        rows += "<Row>Земельный участок 77:01:0001001:" + QByteArray::number(n)
                + ", площадь 1200 кв. м, адрес: г. Москва, ул. Тверская</Row>\n";
    rows += "<Row>ПОСЛЕДНЯЯ СТРОКА</Row>";
    const QString path = writeFile(QStringLiteral("large.xml"), extract("Большая", rows));
    rows.clear();
    QVERIFY(QFileInfo(path).size() > (30 << 20));
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(240000));
    const QString text = pageText(window->documentView());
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
    site.serve("/xsl/view.xsl",
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:output method=\"html\" encoding=\"windows-1251\"/>"
               "<xsl:template match=\"/\"><html><head><link rel=\"stylesheet\" href=\"" + site.url("/css/page.css") + "\"/>"
               "</head><body><img src=\"" + site.url("/img/seal.png") + "\"/>"
               "<h1>Выписка с сайта: <xsl:value-of select=\"/Extract/Name\"/></h1></body></html></xsl:template>"
               "</xsl:stylesheet>");
    site.serve("/css/page.css", "h1 { color: #223344; }");
    site.serve("/img/seal.png", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    const QString path = writeFile(QStringLiteral("remote.xml"),
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\""
                                       + site.url("/xsl/view.xsl") + "\"?>\n<Extract><Name>Дом 7</Name></Extract>\n");

    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка с сайта: Дом 7")));
    QTRY_COMPARE(site.requestCount("/img/seal.png"), 1);
    QTRY_COMPARE(site.requestCount("/css/page.css"), 1);

    site.stop();
    RenderService::instance().configure(RenderService::instance().settings()); // a fresh renderer: no memory cache
    window->OpenExtract(path);
    QVERIFY(complete.wait(30000));
    QVERIFY(pageText(window->documentView()).contains(QStringLiteral("Выписка с сайта: Дом 7")));
}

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
    site.serve("/xsl/slow.xsl", {}, 200, LocalHttpServer::neverAnswer);
    const QString path = writeFile(QStringLiteral("slow-remote.xml"),
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\""
                                       + site.url("/xsl/slow.xsl") + "\"?>\n<Extract><Name>Долго</Name></Extract>\n");
    WebBrowser *browser = window->documentView();
    QProgressBar *bar = browser->busyIndicator();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    const QPoint overView = browser->mapToGlobal(browser->rect().center());
    QCursor::setPos(overView);
    QTRY_VERIFY2_WITH_TIMEOUT(browser->underMouse(), "the pointer never came over the document view", 10000);
    QVERIFY(!busyCursorShown());

    QSignalSpy complete(browser, &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QTRY_VERIFY2_WITH_TIMEOUT(site.requestCount("/xsl/slow.xsl") == 1, "the render never asked for its stylesheet",
                              30000);
    QTRY_VERIFY2_WITH_TIMEOUT(bar->isVisible(), "the long load showed no bar", 10000);
    QCOMPARE(bar->geometry(), QRect(0, 0, browser->width(), bar->height()));
    QVERIFY(bar->height() <= 6);
    QVERIFY2(busyCursorShown(), "the cursor over the view is not busy");
    QVERIFY(complete.isEmpty());

    // Only over the view: elsewhere the window keeps its cursors.
    QCursor::setPos(window->fileList()->mapToGlobal(window->fileList()->rect().center()));
    QTRY_VERIFY2_WITH_TIMEOUT(!busyCursorShown(), "the busy cursor stayed when the pointer left the view", 10000);
    QCursor::setPos(overView);
    QTRY_VERIFY2_WITH_TIMEOUT(busyCursorShown(), "the busy cursor did not come back over the view", 10000);

    site.stop(); // the stylesheet cannot be had: the error page completes the load
    QVERIFY2(complete.wait(60000), "the load did not complete once the site had gone");
    QVERIFY(!bar->isVisible());
    QVERIFY(!busyCursorShown());
    QVERIFY(commandsEnabled());
}

NORVALIS_GUI_TEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
