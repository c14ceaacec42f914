// A large XML tree in the view: the page holds a bounded number of lines, and
// the parts that wait come when the user unfolds, scrolls or searches.
#include "GuiTestMain.h"
#include "TestTimeouts.h"

#include "app/viewer/FindBar.h"
#include "engine/render/XmlTreePage.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

const int kItems = 20000;

// Past 2 MB, so that the tree opens with its top levels only: each item shows,
// its <sub> is folded.
QByteArray largeTree()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<unknown_register_export>\n";
    for (int item = 0; item < kItems; ++item) {
        const QByteArray number = QByteArray::number(item);
        xml += "<item n=\"" + number + "\"><name>Запись " + number + "</name><sub><leaf>лист " + number
               + "</leaf><leaf>сведения об объекте недвижимости, внесённые в реестр</leaf></sub></item>\n";
    }
    return xml + "</unknown_register_export>\n";
}

} // namespace

class TreePiecesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unfoldingAndScrollingBringTheWaitingParts();
    void searchFindsTextInTheWaitingParts();

private:
    QVariant evaluate(const QString &script) const;
    int linesInThePage() const;
    bool pageHolds(const QString &text) const;

    QTemporaryDir m_dir;
    QString m_tree;
    std::unique_ptr<BrowserContext> m_browsers;
    std::unique_ptr<WebBrowser> m_view;
};

void TreePiecesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tree = m_dir.filePath(QStringLiteral("tree.xml"));
    QFile file(m_tree);
    const QByteArray xml = largeTree();
    QVERIFY(xml.size() > 2 * 1024 * 1024 && file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
    file.close();
    RenderSettings settings = RenderSettings::fromEnvironment();
    settings.templateDir.clear();
    m_browsers = std::make_unique<BrowserContext>(settings);
}

void TreePiecesTest::init()
{
    m_view = std::make_unique<WebBrowser>(*m_browsers);
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->Navigate(m_tree);
    QTRY_VERIFY2_WITH_TIMEOUT(m_view->ReadyState() == WebBrowser::Complete, "the tree page did not come",
                              kDocumentTimeoutMs);
}

void TreePiecesTest::cleanup()
{
    m_view.reset();
}

// The value of script, run in the application's world.
QVariant TreePiecesTest::evaluate(const QString &script) const
{
    auto value = std::make_shared<std::optional<QVariant>>();
    m_view->view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                          [value](const QVariant &result) { *value = result; });
    if (!QTest::qWaitFor([value] { return value->has_value(); }, kDocumentTimeoutMs))
        return QStringLiteral("(the page did not answer)");
    return **value;
}

int TreePiecesTest::linesInThePage() const
{
    return evaluate(QStringLiteral("document.querySelectorAll('.xml div.n, .xml summary, .xml button.more').length"))
        .toInt();
}

bool TreePiecesTest::pageHolds(const QString &text) const
{
    return evaluate(QStringLiteral("document.body.textContent.indexOf('%1') >= 0").arg(text)).toBool();
}

void TreePiecesTest::unfoldingAndScrollingBringTheWaitingParts()
{
    const int lines = linesInThePage();
    QVERIFY2(lines > 100 && lines <= XmlTreePage::linesPerPiece + 16, qPrintable(QString::number(lines)));
    QVERIFY(pageHolds(QStringLiteral("Запись 1")));
    QVERIFY(!pageHolds(QStringLiteral("лист 1")));
    QVERIFY(!pageHolds(QStringLiteral("Запись %1").arg(kItems - 1)));

    // A click on the first folded element's line unfolds it, with its content.
    evaluate(QStringLiteral("document.querySelector('.xml details:not([open]) > summary').click()"));
    QTRY_VERIFY2_WITH_TIMEOUT(pageHolds(QStringLiteral("лист 0")), "the unfolded element shows no content",
                              kDocumentTimeoutMs);
    QVERIFY(!pageHolds(QStringLiteral("лист 1<")));

    // Scrolling down to the line that stands for the further items brings them.
    const int shownItems =
        evaluate(QStringLiteral("document.querySelectorAll('.xml > details > div > details').length")).toInt();
    QVERIFY(shownItems > 0 && shownItems < kItems);
    const QString further = QStringLiteral("Запись %1").arg(shownItems);
    QVERIFY(!pageHolds(further));
    evaluate(QStringLiteral("document.querySelector('.xml button.more').scrollIntoView()"));
    QTRY_VERIFY2_WITH_TIMEOUT(pageHolds(further), "scrolling to the end brought no further lines", kDocumentTimeoutMs);
    // And so does a click on the next such line, where it stands.
    const int before = linesInThePage();
    QVERIFY2(before <= 2 * XmlTreePage::linesPerPiece + 32, qPrintable(QString::number(before)));
    evaluate(QStringLiteral("var m = document.querySelectorAll('.xml button.more'); m[m.length - 1].click()"));
    QTRY_VERIFY2_WITH_TIMEOUT(linesInThePage() > before + XmlTreePage::linesPerPiece / 2,
                              "a click on the line brought no further lines", kDocumentTimeoutMs);
}

void TreePiecesTest::searchFindsTextInTheWaitingParts()
{
    FindBar bar(m_view.get());
    bar.open();
    const struct
    {
        QString text;
        const char *found;
    } searches[] = {
        {QStringLiteral("Запись %1").arg(kItems - 1), "1 из 1"}, // far past the page's lines
        {QStringLiteral("лист %1").arg(kItems - 2), "1 из 1"},   // in a folded element of a waiting part
        {QStringLiteral("нигде нет"), "Не найдено"},
    };
    for (const auto &search : searches) {
        bar.edit()->setText(search.text);
        QTRY_COMPARE_WITH_TIMEOUT(bar.matchText(), QString::fromUtf8(search.found), kDocumentTimeoutMs);
    }
    QVERIFY(pageHolds(QStringLiteral("лист %1").arg(kItems - 2)));
    QVERIFY2(linesInThePage() <= 4 * XmlTreePage::linesPerPiece, qPrintable(QString::number(linesInThePage())));

    // The items skipped on the way still wait behind their line, in their
    // place: putting them all in keeps the file's order, each item once.
    evaluate(QStringLiteral("var m; while ((m = document.querySelector('.xml button.more'))) m.click();"));
    const QVariantList numbers =
        evaluate(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('.xml > details > div > details'),"
                                " function (d) { return parseInt(d.querySelector('summary .v').textContent.replace("
                                "/\\D/g, ''), 10); })"))
            .toList();
    QCOMPARE(numbers.size(), kItems);
    for (int item = 0; item < kItems; ++item)
        QVERIFY2(numbers.at(item).toInt() == item,
                 qPrintable(QStringLiteral("item %1 stands at %2").arg(numbers.at(item).toInt()).arg(item)));
}

NORVALIS_GUI_TEST_MAIN(TreePiecesTest)
#include "tst_treepieces.moc"
