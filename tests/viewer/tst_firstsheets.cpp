#include "GuiTestMain.h"
#include "TestTimeouts.h"

#include "app/viewer/DocumentPane.h"
#include "app/viewer/ZipDeliveries.h"
#include "engine/render/FirstSheets.h"
#include "engine/signature/SignatureChecker.h"
#include "engine/signature/SignatureResultCache.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"

#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <atomic>
#include <optional>
#include <memory>

namespace {

const int kRecords = 8000;

// A cadastral plan of `records` land records; kRecords make it large enough
// for first sheets of its own.
QByteArray largePlan(int records = kRecords)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract_cadastral_plan_territory><cadastral_blocks>"
                     "<cadastral_block><cadastral_number>77:01:0001001</cadastral_number><record_data><base_data>"
                     "<land_records>\n";
    for (int record = 1; record <= records; ++record) {
        const QByteArray number = QByteArray::number(record);
        xml += "<land_record><object><common_data><cad_number>77:01:0001001:" + number
               + "</cad_number></common_data></object><params><area><value>" + QByteArray::number(100000 + record)
               + "</value></area></params><address_location><address><readable_address>г. Москва, улица "
                 "Строителей, дом "
               + number
               + ", земельный участок при доме</readable_address></address></address_location></land_record>\n";
    }
    return xml
           + "</land_records></base_data></record_data></cadastral_block></cadastral_blocks>"
             "</extract_cadastral_plan_territory>\n";
}

// Holds the whole page of the large extracts back, on its worker, until let
// go: the first sheets are in the view before it, whatever the machine's speed.
struct WholePageGate
{
    QSemaphore open;
    std::atomic<int> held{0};
};

} // namespace

// A large extract in the document pane: its first sheets at once, the whole
// page in their place, and a new choice taking over from either.
class FirstSheetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstSheetsThenTheWholePage_data();
    void firstSheetsThenTheWholePage();
    void newChoiceTakesOver_data();
    void newChoiceTakesOver();
    void largePageWithoutFirstSheetsEndsInSight();

private:
    WebBrowser *view() const { return m_pane->view(); }
    // The text of the page the view shows now, and its markup.
    QString shownText() const;
    // Lets the workers end and hands their results to the view.
    bool settle();

    QTemporaryDir m_dir;
    QString m_large;
    QString m_largeTree; // a large extract no template knows: its XML tree, after the tree of its beginning
    QString m_small;
    QString m_tree; // a smaller one, too small for first sheets, whose tree page is still large
    std::shared_ptr<WholePageGate> m_gate = std::make_shared<WholePageGate>();
    std::unique_ptr<BrowserContext> m_browsers;
    std::unique_ptr<DocumentPane> m_pane;
};

void FirstSheetsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_large = m_dir.filePath(QStringLiteral("large.xml"));
    m_small = m_dir.filePath(QStringLiteral("small.xml"));
    QFile largeFile(m_large);
    QVERIFY(largeFile.open(QIODevice::WriteOnly) && largeFile.write(largePlan()) > FirstSheets::minFileBytes);
    m_largeTree = m_dir.filePath(QStringLiteral("large-tree.xml"));
    QFile largeTreeFile(m_largeTree);
    QVERIFY(largeTreeFile.open(QIODevice::WriteOnly)
            && largeTreeFile.write(largePlan().replace("extract_cadastral_plan_territory", "unknown_register_export"))
                   > FirstSheets::minFileBytes);
    m_tree = m_dir.filePath(QStringLiteral("tree.xml"));
    QFile treeFile(m_tree);
    const QByteArray tree =
        largePlan(kRecords / 2).replace("extract_cadastral_plan_territory", "unknown_register_export");
    QVERIFY(tree.size() < FirstSheets::minFileBytes && treeFile.open(QIODevice::WriteOnly) && treeFile.write(tree) > 0);
    QFile smallFile(m_small);
    QVERIFY(
        smallFile.open(QIODevice::WriteOnly)
        && smallFile.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Extract><Name>Маленькая</Name></Extract>\n")
               > 0);
    RenderSettings settings = RenderSettings::fromEnvironment();
    settings.templateDir.clear();
    const std::shared_ptr<WholePageGate> gate = m_gate;
    const QStringList held{m_large, m_largeTree};
    settings.pageAddition = [gate, held](const QString &path) {
        if (held.contains(path)) {
            ++gate->held;
            gate->open.tryAcquire(1, kDocumentTimeoutMs);
            --gate->held;
        }
        return QString();
    };
    m_browsers = std::make_unique<BrowserContext>(settings);
}

void FirstSheetsTest::init()
{
    m_pane = std::make_unique<DocumentPane>(
        *m_browsers, std::make_shared<ZipDeliveries>(m_dir.filePath(QStringLiteral("unpacked"))),
        std::make_shared<SignatureChecker>(QString(), std::make_shared<SignatureResultCache>()));
    m_pane->resize(800, 600);
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
}

void FirstSheetsTest::cleanup()
{
    m_gate->open.release(4);
    QVERIFY(settle());
    m_pane.reset();
    m_gate->open.acquire(m_gate->open.available());
}

bool FirstSheetsTest::settle()
{
    if (!m_browsers->renderService().waitForIdle(kDocumentTimeoutMs) || m_gate->held > 0)
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

QString FirstSheetsTest::shownText() const
{
    auto text = std::make_shared<std::optional<QString>>();
    // The tree's folded parts wait in the page's markup, not in its text.
    view()->view()->page()->runJavaScript(QStringLiteral("document.body ? document.body.textContent + "
                                                         "document.body.innerHTML : ''"),
                                          QWebEngineScript::ApplicationWorld,
                                          [text](const QVariant &result) { *text = result.toString(); });
    if (!QTest::qWaitFor([text] { return text->has_value(); }, kDocumentTimeoutMs))
        return QStringLiteral("(the page did not answer)");
    return **text;
}

void FirstSheetsTest::firstSheetsThenTheWholePage_data()
{
    QTest::addColumn<bool>("tree"); // the large extract no template knows, else the plan
    QTest::addColumn<double>("zoom");
    QTest::newRow("plan at 100 %") << false << 1.0;
    QTest::newRow("plan at 150 %") << false << 1.5;
    QTest::newRow("XML tree at 100 %") << true << 1.0;
}

void FirstSheetsTest::firstSheetsThenTheWholePage()
{
    QFETCH(bool, tree);
    QFETCH(double, zoom);
    const QString note = tree ? FirstSheets::treeNoteText() : FirstSheets::noteText();
    view()->view()->setZoomFactor(zoom);
    QSignalSpy first(view(), &WebBrowser::firstSheetsShown);
    QSignalSpy complete(view(), &WebBrowser::documentComplete);
    m_pane->open(tree ? m_largeTree : m_large);
    QVERIFY2(first.wait(kDocumentTimeoutMs), "the first sheets of the large extract were not shown");
    QVERIFY(view()->showsFirstSheets());
    QVERIFY(complete.isEmpty());
    QVERIFY2(!m_pane->isReady(), "the print commands work on the first sheets");
    QVERIFY(view()->ReadyState() != WebBrowser::Complete);
    const QString firstText = shownText();
    QVERIFY2(firstText.contains(note), qPrintable(firstText.right(300)));
    QVERIFY(firstText.contains(QRegularExpression(QStringLiteral("77:01:0001001:1(?!\\d)"))));
    QVERIFY(!firstText.contains(QStringLiteral("77:01:0001001:%1").arg(kRecords)));

    // The user scrolls the first sheets; the whole page opens at the same place.
    // (The large tree opens folded, too short to scroll.)
    double scrolled = 0;
    if (!tree) {
        view()->view()->page()->runJavaScript(QStringLiteral("window.scrollTo(0, 600);"),
                                              QWebEngineScript::ApplicationWorld);
        QTRY_VERIFY2_WITH_TIMEOUT(view()->view()->page()->scrollPosition().y() > 500, "the first sheets did not scroll",
                                  kDocumentTimeoutMs);
        scrolled = view()->view()->page()->scrollPosition().y();
    }
    m_gate->open.release();
    QVERIFY2(complete.wait(kDocumentTimeoutMs), "the whole page of the large extract did not come");
    QVERIFY(m_pane->isReady());
    QVERIFY(!view()->showsFirstSheets());
    QVERIFY2(view()->view()->isVisible(), "the whole page is out of sight");
    QCOMPARE(first.size(), 1);
    const QString wholeText = shownText();
    QVERIFY(!wholeText.contains(note));
    QVERIFY(wholeText.contains(QStringLiteral("77:01:0001001:%1").arg(kRecords)));
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(view()->view()->page()->scrollPosition().y() - scrolled) < 2,
                              qPrintable(QStringLiteral("the whole page opened at %1, the first sheets were at %2")
                                             .arg(view()->view()->page()->scrollPosition().y())
                                             .arg(scrolled)),
                              kDocumentTimeoutMs);
}

void FirstSheetsTest::newChoiceTakesOver_data()
{
    QTest::addColumn<bool>("firstSheetsShown"); // the new choice comes after them, else while they are made
    QTest::newRow("while the first sheets are made") << false;
    QTest::newRow("over the first sheets") << true;
}

void FirstSheetsTest::newChoiceTakesOver()
{
    QFETCH(bool, firstSheetsShown);
    QSignalSpy first(view(), &WebBrowser::firstSheetsShown);
    m_pane->open(m_large);
    if (firstSheetsShown)
        QVERIFY2(first.wait(kDocumentTimeoutMs), "the first sheets of the large plan were not shown");
    first.clear();
    QSignalSpy complete(view(), &WebBrowser::documentComplete);
    m_pane->open(m_small);
    QTRY_VERIFY2_WITH_TIMEOUT(m_pane->isReady() && view()->ReadyState() == WebBrowser::Complete,
                              "the small extract was not shown", kDocumentTimeoutMs);
    // What was made for the large plan comes now, and is never shown.
    m_gate->open.release();
    QVERIFY2(settle(), "the renders of the large plan did not end");
    QVERIFY(first.isEmpty());
    QCOMPARE(complete.size(), 1);
    QVERIFY(m_pane->isReady());
    QVERIFY(!view()->showsFirstSheets());
    QCOMPARE(view()->documentUrl().fileName(), QStringLiteral("small.xml"));
    const QString text = shownText();
    QVERIFY2(text.contains(QStringLiteral("Маленькая")) && !text.contains(QStringLiteral("77:01:0001001")),
             qPrintable(text.left(300)));
}

// The page loads in sight, goes out of sight once painted, and ends in sight.
void FirstSheetsTest::largePageWithoutFirstSheetsEndsInSight()
{
    QSignalSpy first(view(), &WebBrowser::firstSheetsShown);
    m_pane->open(m_tree);
    QTRY_VERIFY2_WITH_TIMEOUT(m_pane->isReady() && view()->ReadyState() == WebBrowser::Complete,
                              "the large tree was not shown", kDocumentTimeoutMs);
    QVERIFY(first.isEmpty());
    QVERIFY2(view()->view()->isVisible(), "the page is out of sight");
    const QString text = shownText();
    QVERIFY2(text.contains(QStringLiteral("unknown_register_export")), qPrintable(text.left(300)));
}

NORVALIS_GUI_TEST_MAIN(FirstSheetsTest)
#include "tst_firstsheets.moc"
