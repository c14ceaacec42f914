// The first sheets of a large extract: its beginning rendered with its
// built-in template, never half a record, and only where the whole document
// is one of our templates' pages; or the XML tree of its beginning where the
// whole document is its tree.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/FirstSheets.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// Shared by plan(), which writes it, and shownRecords(), which searches for it. The closing colon
// matters: the block's own number, 77:01:0001001, has none after it and so is not taken for a
// record.
const QByteArray kNumberPrefix = "77:01:0001001:";

// A cadastral plan of `records` land records, each with a number and an area of its own.
QByteArray plan(int records, const QByteArray &instruction = {},
                const QByteArray &root = "extract_cadastral_plan_territory")
{
    // The instruction lands between the XML declaration and the root, where a stylesheet reference
    // has to stand. Another root changes the outer element alone, so the records stay the same for
    // a root without a template.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + instruction + '<' + root
                     + "><cadastral_blocks><cadastral_block><cadastral_number>77:01:0001001</cadastral_number>"
                       "<record_data><base_data><land_records>\n";
    for (int record = 1; record <= records; ++record) {
        const QByteArray number = QByteArray::number(record);
        // The record's number is written twice: it ends the cadastral number at the start and is
        // the house number near the end. Finding both shows that a record was carried over nearly
        // whole.
        xml += "<land_record><object><common_data><cad_number>" + kNumberPrefix + number
               + "</cad_number></common_data></object><params><area><value>" + QByteArray::number(100000 + record)
               + "</value></area></params><address_location><address><readable_address>г. Москва, улица "
                 "Строителей, дом "
               + number + ", земельный участок при доме, занятый палисадником и детской площадкой"
               + "</readable_address></address></address_location></land_record>\n";
    }
    return xml + "</land_records></base_data></record_data></cadastral_block></cadastral_blocks></" + root + ">\n";
}

// The records a page shows, by the last part of their numbers.
QList<int> shownRecords(const QString &text)
{
    QList<int> shown;
    // The digits are taken greedily, so record 12 is read as 12 and not as 1.
    static const QRegularExpression number(QRegularExpression::escape(QString::fromLatin1(kNumberPrefix))
                                           + QStringLiteral("(\\d+)"));
    for (QRegularExpressionMatchIterator it = number.globalMatch(text); it.hasNext();) {
        const int record = it.next().captured(1).toInt();
        // A number printed twice on a page counts once, in the place where it first appears. The
        // callers rely on that order.
        if (!shown.contains(record))
            shown.append(record);
    }
    return shown;
}

// Dumps the root element only, so the result has no XML declaration, and without formatting, so
// white space compares exactly. The caller keeps ownership of the document.
QByteArray serialized(xmlDocPtr doc)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, xmlDocGetRootElement(doc), 0, 0);
    // The constructor copies the bytes, which is why the buffer can be freed before the text is
    // returned.
    const QByteArray text(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

} // namespace

class RenderFirstSheetsTest : public QObject
{
    Q_OBJECT

private slots:
    void firstSheetsOfALargePlan();
    void firstPartOfALargeTree_data();
    void firstPartOfALargeTree();
    void noFirstSheets_data();
    void noFirstSheets();
    void unfinishedItemIsDropped_data();
    void unfinishedItemIsDropped();

private:
    RenderSettings settings() const;

    // One folder for all the tests of the class, cache included, so each test or data row writes
    // its file into a subfolder of its own.
    QTemporaryDir m_work;
};

RenderSettings RenderFirstSheetsTest::settings() const
{
    RenderSettings settings;
    settings.cacheDir = m_work.filePath(QStringLiteral("cache"));
    return settings;
}

void RenderFirstSheetsTest::firstSheetsOfALargePlan()
{
    const int records = 8000;
    const QByteArray xml = plan(records);
    // Guards the premise: a plan no larger than the minimum would make the rest of the test
    // meaningless.
    QVERIFY(xml.size() > FirstSheets::minFileBytes);
    const QString path = FixtureFiles::write(m_work.filePath(QStringLiteral("large/plan.xml")), xml);
    const ExtractRenderer renderer(settings());

    const RenderedPage first = renderer.renderFirstSheets(path);
    QCOMPARE(first.kind, RenderedPage::Kind::Transformed);
    const QString firstText = FixtureFiles::visibleText(FixtureFiles::referencesRead(first.html).toUtf8());
    QVERIFY2(firstText.contains(FirstSheets::noteText()), "the first sheets do not say the document is on its way");
    QVERIFY(firstText.contains(QStringLiteral("Кадастровый квартал 77:01:0001001")));
    const QList<int> shown = shownRecords(firstText);
    QVERIFY(!shown.isEmpty());
    // Fewer than 4000 of the 8000 records proves that only the beginning was rendered, not the
    // whole plan with a note added.
    QVERIFY2(shown.size() < records / 2,
             qPrintable(QStringLiteral("%1 records on the first sheets").arg(shown.size())));
    // The records from the beginning, each whole: the one the first pass cut
    // short is not there at all.
    for (int record = 1; record <= shown.size(); ++record) {
        // Position and number must agree: with records 1, 2 and 4 shown, index 2 would hold 4
        // where 3 is expected.
        QCOMPARE(shown.at(record - 1), record);
        // The comma closes the number, so "дом 1," is not satisfied by "дом 10,".
        QVERIFY2(firstText.contains(QStringLiteral("дом %1,").arg(record)), qPrintable(QString::number(record)));
    }

    // The same renderer then takes the same file in full: the note must be gone and all 8000
    // records present.
    const RenderedPage whole = renderer.render(path);
    QCOMPARE(whole.kind, RenderedPage::Kind::Transformed);
    const QString wholeText = FixtureFiles::visibleText(whole.html);
    QVERIFY(!wholeText.contains(FirstSheets::noteText()));
    QCOMPARE(shownRecords(wholeText).size(), records);
}

void RenderFirstSheetsTest::firstPartOfALargeTree_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The view travels as an int, a type Qt Test columns accept without registration, and is cast
    // back in the test.
    QTest::addColumn<int>("view");
    QTest::newRow("root no template knows")
        << plan(8000, {}, "unknown_register_export") << int(ExtractRenderer::View::Document);
    QTest::newRow("tree of a plan, asked for") << plan(8000) << int(ExtractRenderer::View::XmlTree);
    // The same document gets no first sheets in noFirstSheets(), where the view is left at its
    // default; asking for the tree makes the difference.
    QTest::newRow("tree of an extract naming its stylesheet, asked for")
        << plan(8000, "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n")
        << int(ExtractRenderer::View::XmlTree);
}

// The tree of the beginning says it is one, folds as the whole tree does,
// holds whole records only, and the whole tree has them all without the note.
void RenderFirstSheetsTest::firstPartOfALargeTree()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, view);
    const auto shownAs = ExtractRenderer::View(view);
    const QString path =
        FixtureFiles::write(m_work.filePath(QString::fromLatin1(QTest::currentDataTag()) + "/doc.xml"), xml);
    const ExtractRenderer renderer(settings());

    const RenderedPage first = renderer.renderFirstSheets(path, {}, shownAs);
    QCOMPARE(first.kind, RenderedPage::Kind::XmlTree);
    const QString firstText = FixtureFiles::visibleText(FixtureFiles::referencesRead(first.html).toUtf8());
    QVERIFY2(firstText.contains(FirstSheets::treeNoteText()), "the tree's beginning does not say what it is");
    const QList<int> shown = shownRecords(firstText);
    QVERIFY(!shown.isEmpty());
    // The 8000 here and below has to match the record count given to plan() in every data row.
    QVERIFY2(shown.size() < 8000 / 2, qPrintable(QStringLiteral("%1 records in the beginning").arg(shown.size())));
    for (int record = 1; record <= shown.size(); ++record) {
        QCOMPARE(shown.at(record - 1), record);
        QVERIFY2(firstText.contains(QStringLiteral("дом %1,").arg(record)), qPrintable(QString::number(record)));
    }

    const RenderedPage whole = renderer.render(path, {}, shownAs);
    QCOMPARE(whole.kind, RenderedPage::Kind::XmlTree);
    QVERIFY(!FixtureFiles::visibleText(whole.html).contains(FirstSheets::treeNoteText()));
    QCOMPARE(shownRecords(FixtureFiles::visibleText(whole.html)).size(), 8000);
    // Folded alike: the same levels open, so the user's place stays where it was.
    QCOMPARE(first.html.count("<details open>"), whole.html.count("<details open>"));
}

void RenderFirstSheetsTest::noFirstSheets_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ownTemplate"); // the user's own template for the root
    // The only row with few records. The other two have 8000, so their empty result cannot come
    // from the size.
    QTest::newRow("small plan") << plan(200) << false;
    QTest::newRow("extract naming its stylesheet")
        << plan(8000, "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n") << false;
    QTest::newRow("template of the user's") << plan(8000) << true;
}

void RenderFirstSheetsTest::noFirstSheets()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, ownTemplate);
    const QString folder = m_work.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString path = FixtureFiles::write(folder + QStringLiteral("/doc.xml"), xml);
    const QByteArray stylesheet = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                  "<xsl:template match=\"/\"><html><body>Своя</body></html></xsl:template>"
                                  "</xsl:stylesheet>";
    // Written for every row, though only the row with the instruction refers to it.
    FixtureFiles::write(folder + QStringLiteral("/view.xsl"), stylesheet);
    RenderSettings renderSettings = settings();
    // The user's template is found by its file name, which is the name of the root element. The
    // document itself is the plain plan that does get first sheets without such a template.
    if (ownTemplate) {
        renderSettings.templateDir = folder + QStringLiteral("/templates");
        FixtureFiles::write(renderSettings.templateDir + QStringLiteral("/extract_cadastral_plan_territory.xsl"),
                            stylesheet);
    }
    const RenderedPage page = ExtractRenderer(renderSettings).renderFirstSheets(path);
    // Empty HTML is the answer "no first sheets"; otherwise the message quotes the first 300 bytes
    // of what came.
    QVERIFY2(page.html.isEmpty(), page.html.left(300).constData());
}

void RenderFirstSheetsTest::unfinishedItemIsDropped_data()
{
    QTest::addColumn<QByteArray>("read"); // the tree of the file's beginning
    QTest::addColumn<QByteArray>("shown");
    // Siblings of one name make a list, and its last one goes even though it looks complete here.
    QTest::newRow("record of a list") << QByteArray("<a><h>1</h><l><r>1</r><r>2</r><r>3</r></l></a>")
                                      << QByteArray("<a><h>1</h><l><r>1</r><r>2</r></l></a>");
    QTest::newRow("the shallowest list on the last path")
        << QByteArray("<a><l><r><p>1</p></r><r><p>1</p><p>2</p></r></l></a>")
        << QByteArray("<a><l><r><p>1</p></r></l></a>");
    QTest::newRow("text between records") << QByteArray("<a><r>1</r>\n<r>2</r></a>") << QByteArray("<a><r>1</r>\n</a>");
    // The single r is no list yet, so the search goes deeper and drops the second p.
    QTest::newRow("the first record of a deeper list")
        << QByteArray("<a><h/><l><r><p>1</p><p>2</p></r></l></a>") << QByteArray("<a><h/><l><r><p>1</p></r></l></a>");
    QTest::newRow("no list") << QByteArray("<a><b><c>1</c></b></a>") << QByteArray("<a><b><c>1</c></b></a>");
    QTest::newRow("names of other namespaces") << QByteArray("<a xmlns:x=\"urn:x\"><r>1</r><x:r>2</x:r></a>")
                                               << QByteArray("<a xmlns:x=\"urn:x\"><r>1</r><x:r>2</x:r></a>");
}

void RenderFirstSheetsTest::unfinishedItemIsDropped()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, shown);
    // With no options set, the parser keeps white space between elements, which the row with a
    // newline between records depends on.
    xmlDocPtr doc = xmlReadMemory(read.constData(), int(read.size()), nullptr, nullptr, 0);
    QVERIFY(doc);
    FirstSheets::dropUnfinishedItem(doc);
    // The tree is written out and freed before the comparison, because a failing QCOMPARE returns
    // at once and would leak it.
    const QByteArray result = serialized(doc);
    xmlFreeDoc(doc);
    QCOMPARE(result, shown);
}

QTEST_GUILESS_MAIN(RenderFirstSheetsTest)
#include "tst_render_first_sheets.moc"
