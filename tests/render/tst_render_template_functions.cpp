// The built-in templates hand their slowest parts to the program's own
// functions (TemplateFunctions) and keep those parts in XSLT for xsltproc and
// for copies in the user's folder: both ways must print the same page, byte
// for byte. The functions' own cases below name what each must get right.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/GroupedNumber.h"
#include "engine/render/PlanPath.h"
#include "engine/render/PointRows.h"
#include "engine/render/ReplacementList.h"
#include "engine/render/RestWalk.h"
#include "engine/render/TemplateFunctions.h"
#include "engine/render/UnplacedDetails.h"
#include "engine/render/XmlLibraries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxslt/xsltInternals.h>

#include <memory>

namespace {

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;
using Stylesheet = std::unique_ptr<xsltStylesheet, decltype(&xsltFreeStylesheet)>;
using XPathObject = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

// The grouping separator in expected numbers, the same character as the &#160; of the "ru" format
// below. Built from its code because in a literal it would look like a plain space.
const QString nbsp = QString(QChar(0x00A0));

// Malformed XML gives a null Doc rather than an exception, so the tests check the result before
// they take its root. XML_PARSE_NONET keeps the parser from fetching anything over the network.
Doc parsed(const QByteArray &xml)
{
    return Doc(xmlReadMemory(xml.constData(), int(xml.size()), "case.xml", nullptr, XML_PARSE_NONET), &xmlFreeDoc);
}

// The context goes when this returns; the result lives on. A node set only points at nodes of the
// document, so the Doc must outlive the returned object: the tests declare it first, and it is
// destroyed last.
XPathObject evaluated(xmlDoc *doc, const char *expression)
{
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc),
                                                                             &xmlXPathFreeContext);
    return XPathObject(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression), context.get()),
                       &xmlXPathFreeObject);
}

// The templates' decimal formats: the default one and "ru" (common.xsl).
Stylesheet decimalFormats()
{
    // The formats belong to the returned stylesheet. A caller must hold it for as long as it uses
    // a format taken from it.
    Doc doc = parsed("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                     "<xsl:decimal-format name='ru' decimal-separator=',' grouping-separator='&#160;'/>"
                     "</xsl:stylesheet>");
    // A parsed stylesheet owns its document and xsltFreeStylesheet frees both, hence release(): a
    // Doc still holding the pointer would free it a second time.
    return Stylesheet(xsltParseStylesheetDoc(doc.release()), &xsltFreeStylesheet);
}

// The root element's name, read from the file's start.
QString rootName(const QString &path)
{
    // A file that can't be opened gives an empty name, which the "extract_" filter of the page
    // test then passes over.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first 64 KB are read, so a large extract isn't loaded just to learn its kind. The
    // root's start tag has to fall within them.
    QXmlStreamReader xml(file.read(64 * 1024));
    // atEnd() also turns true after a parse error, so broken XML ends the loop instead of spinning
    // in it.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    return xml.name().toString();
}

} // namespace

// Qt Test runs initTestCase first, then each test once for every row its _data companion adds; a
// test without one runs once. The cases share only the work folder and the template copies in it,
// so they don't depend on each other's order.
class TemplateFunctionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void builtInAndCopiedTemplatesPrintTheSamePage_data();
    void builtInAndCopiedTemplatesPrintTheSamePage();
    void userTemplatesAreNotGivenTheFunctions();

    void replacementsApplyInTurn_data();
    void replacementsApplyInTurn();
    void walkerPrintsWhatIsLeft_data();
    void walkerPrintsWhatIsLeft();
    void plainValuesAsTheTemplateWritesThem_data();
    void plainValuesAsTheTemplateWritesThem();
    void numbersAsTheTemplateWritesThem_data();
    void numbersAsTheTemplateWritesThem();
    void planPathAsTheTemplateWritesIt_data();
    void planPathAsTheTemplateWritesIt();
    void pointColumnsAsTheTemplateNamesThem_data();
    void pointColumnsAsTheTemplateNamesThem();

private:
    // An empty templateDir leaves the renderer with the built-in templates; a folder makes it use
    // the templates found there. The page comparison rests on this difference.
    RenderSettings settings(const QString &templateDir) const;

    // Holds the template copies, the render cache and the folder of the asking user's template; it
    // is deleted with the test object.
    QTemporaryDir m_work;
    // Set in initTestCase. Left empty, it would select the built-in templates for both pages, and
    // the comparison would prove nothing.
    QString m_copiedTemplates;
};

void TemplateFunctionsTest::initTestCase()
{
    // Comes first because several cases call libxml2 and libxslt directly, without a renderer in
    // between.
    XmlLibraries::ensureReady();
    QVERIFY(m_work.isValid());
    m_copiedTemplates = m_work.filePath(QStringLiteral("templates"));
    // Without the Subdirectories flag only files directly in the resource folder are listed, so
    // the copy is flat as well.
    QDirIterator builtIn(QStringLiteral(":/norvalis/templates"), QDir::Files);
    int copied = 0;
    while (builtIn.hasNext()) {
        builtIn.next();
        FixtureFiles::write(m_copiedTemplates + QLatin1Char('/') + builtIn.fileName(),
                            FixtureFiles::read(builtIn.filePath()));
        ++copied;
    }
    // A missing resource folder isn't an error to QDirIterator, it just lists nothing. This count
    // stops the run before pages are compared against an empty copy.
    QVERIFY2(copied > 10, "the built-in templates are not among the program's resources");
}

RenderSettings TemplateFunctionsTest::settings(const QString &templateDir) const
{
    RenderSettings settings;
    settings.cacheDir = m_work.filePath(QStringLiteral("cache"));
    settings.templateDir = templateDir;
    return settings;
}

// Our fixtures, the plan made for the native parts first, and every real
// current-format extract beside the project.
void TemplateFunctionsTest::builtInAndCopiedTemplatesPrintTheSamePage_data()
{
    QTest::addColumn<QString>("path");
    // This plan lies outside "newformat", so the loop below would not find it.
    QTest::newRow("native parts") << QStringLiteral(NORVALIS_TEST_DATA_DIR
                                                    "/native/extract_cadastral_plan_territory.xml");
    QDirIterator fixtures(QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat"), {QStringLiteral("*.xml")}, QDir::Files);
    while (fixtures.hasNext()) {
        fixtures.next();
        QTest::newRow(qPrintable(fixtures.fileName())) << fixtures.filePath();
    }
    // Searched with its subfolders, unlike the fixtures. Where the folder is missing no rows are
    // added, and the test still runs on the rows above.
    QDirIterator real(QStringLiteral(NORVALIS_REALDATA_DIR), {QStringLiteral("*.xml")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (real.hasNext()) {
        real.next();
        // Chosen by root element, not by file name, so other XML kept in the folder is passed
        // over. The "real: " prefix tells such a row from a fixture with the same file name.
        if (rootName(real.filePath()).startsWith(QLatin1String("extract_")))
            QTest::newRow(qPrintable(QStringLiteral("real: ") + real.fileName())) << real.filePath();
    }
}

void TemplateFunctionsTest::builtInAndCopiedTemplatesPrintTheSamePage()
{
    QFETCH(QString, path);
    const RenderedPage builtIn = ExtractRenderer(settings({})).render(path);
    const RenderedPage copied = ExtractRenderer(settings(m_copiedTemplates)).render(path);
    // Both kinds are checked before the bytes: two pages that no template made could be equal too,
    // and would pass as a match.
    QCOMPARE(builtIn.kind, RenderedPage::Kind::Transformed);
    QCOMPARE(copied.kind, RenderedPage::Kind::Transformed);
    // Finds the first differing byte so that a failure shows the spot, not two whole pages. When
    // one page is the start of the other, the loop stops at the shorter one's length.
    if (builtIn.html != copied.html) {
        qsizetype at = 0;
        while (at < builtIn.html.size() && at < copied.html.size() && builtIn.html.at(at) == copied.html.at(at))
            ++at;
        // Shows 240 bytes from 80 before the difference: at byte 1000 that is from 920, at byte 30
        // from 0. The two excerpts go in through one arg() call, so a "%3" within the first page's
        // text isn't taken for a placeholder.
        QFAIL(qPrintable(QStringLiteral("the pages part at byte %1:\nbuilt-in: %2\ncopied:   %3")
                             .arg(at)
                             .arg(QString::fromUtf8(builtIn.html.mid(qMax<qsizetype>(0, at - 80), 240)),
                                  QString::fromUtf8(copied.html.mid(qMax<qsizetype>(0, at - 80), 240)))));
    }
}

// A user's template that asks for the functions does not get them (they are
// for the built-in templates only) and says so on its page.
void TemplateFunctionsTest::userTemplatesAreNotGivenTheFunctions()
{
    // The file name has to be the one the renderer looks for with this extract, or the stylesheet
    // would not be used. function-available answers false for an unknown function instead of
    // stopping the transformation, and the "or" makes a single available function enough to fail
    // the test.
    const QString dir = m_work.filePath(QStringLiteral("asking"));
    FixtureFiles::write(dir + QStringLiteral("/extract_about_property_land.xsl"),
                        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
                        " xmlns:nv='urn:norvalis:templates'><xsl:output method='html'/>"
                        "<xsl:template match='/'><p>функции: <xsl:value-of select=\"function-available('nv:unplaced')"
                        " or function-available('nv:path-d')\"/></p></xsl:template></xsl:stylesheet>");
    const RenderedPage page =
        ExtractRenderer(settings(dir))
            .render(QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/"
                                                          "extract_about_property_land-rows.xml"));
    QVERIFY2(page.html.contains(QStringLiteral("функции: false").toUtf8()), page.html.constData());
    // The stylesheet above spells the namespace by hand. If the program's own changed, the answer
    // would be false merely because of the wrong name; this comparison catches that.
    QCOMPARE(QByteArray(TemplateFunctions::namespaceUri), QByteArray("urn:norvalis:templates"));
}

void TemplateFunctionsTest::replacementsApplyInTurn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none of the words") << "для эксплуатации магазина"
                                       << "ельскохозяйствен=ельско-хозяйствен|"
                                       << "для эксплуатации магазина";
    // The searched word lacks its first letter, so it matches after a small or a capital one
    // alike.
    QTest::newRow("every occurrence") << "сельскохозяйственного и сельскохозяйственные"
                                      << "ельскохозяйствен=ельско-хозяйствен|"
                                      << "сельско-хозяйственного и сельско-хозяйственные";
    // The first pair turns "abc" into "axyc"; the second finds the "xy" just made and leaves
    // "azc".
    QTest::newRow("in turn, on what the one before left") << "abc"
                                                          << "b=xy|xy=z|"
                                                          << "azc";
    // Each of the three letters becomes two, six in all. Searching the inserted text again would
    // never end.
    QTest::newRow("a replacement is not searched again") << "aaa"
                                                         << "a=aa|"
                                                         << "aaaaaa";
    // "b=x|" is complete and applies; "c=y" lacks the closing bar, so the "c" stays.
    QTest::newRow("a last pair without its bar is no pair") << "abc"
                                                            << "b=x|c=y"
                                                            << "axc";
    QTest::newRow("empty text") << ""
                                << "a=b|"
                                << "";
}

void TemplateFunctionsTest::replacementsApplyInTurn()
{
    QFETCH(QString, text);
    QFETCH(QString, pairs);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ReplacementList::apply(text.toStdString(), pairs.toStdString())), expected);
}

// The children of the record whose walk prints something, placed: an XPath
// over the record's document.
void TemplateFunctionsTest::walkerPrintsWhatIsLeft_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("placed");
    QTest::addColumn<QStringList>("printing");
    const QByteArray record = "<r id='7'><a>1</a><b><c>2</c><d>  </d></b><e/><f><g/></f></r>";
    // "/.." asks for the root's parent and so gives an empty node set, which still passes the type
    // check in the test. The names are those of the record's own attributes and children: "b" is
    // there for the sake of "c" inside it.
    QTest::newRow("nothing placed") << record << QByteArray("/..") << QStringList{"id", "a", "b"};
    // "d" isn't placed, but it is blank, so "b" has nothing left to print.
    QTest::newRow("placed leaves") << record << QByteArray("//a | //c | //@id") << QStringList{};
    QTest::newRow("a placed parent hides its subtree") << record << QByteArray("//b") << QStringList{"id", "a"};
    QTest::newRow("blank leaves and empty parents print nothing")
        << QByteArray("<r><a> \n\t</a><b><c/></b><d x=' '/></r>") << QByteArray("/..") << QStringList{};
    // With an attribute present, even an empty one, the element counts as a parent, and its direct
    // text is not looked at.
    QTest::newRow("an element's own text is not walked when it has attributes")
        << QByteArray("<r><a k=''>text</a></r>") << QByteArray("/..") << QStringList{};
    QTest::newRow("a coded item prints its value")
        << QByteArray("<r><t><code>01</code><value>Вид</value></t></r>") << QByteArray("/..") << QStringList{"t"};
    // Placing the code alone silences the whole item, though its value was not placed.
    QTest::newRow("a coded item with a placed part prints nothing")
        << QByteArray("<r><t><code>01</code><value>Вид</value></t></r>") << QByteArray("//code") << QStringList{};
    // The attribute has a value, yet nothing prints: a coded item is judged by its code and value,
    // not by its attributes.
    QTest::newRow("an empty coded item prints nothing")
        << QByteArray("<r><t k='a'><code> </code></t></r>") << QByteArray("/..") << QStringList{};
    // Exactly a type and a name make a level. It prints here with one part empty and the other
    // placed; the next row adds a third child, and the same empty elements print nothing.
    QTest::newRow("a FIAS level prints even when empty") << QByteArray("<r><city><type_city/><name_city/></city></r>")
                                                         << QByteArray("//name_city") << QStringList{"city"};
    QTest::newRow("three parts are no FIAS level")
        << QByteArray("<r><city><type_city/><name_city/><x/></city></r>") << QByteArray("/..") << QStringList{};
    QTest::newRow("namespaced code is no coded item")
        << QByteArray("<r xmlns:n='urn:x'><t><n:code> </n:code></t></r>") << QByteArray("/..") << QStringList{};
}

void TemplateFunctionsTest::walkerPrintsWhatIsLeft()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, placed);
    QFETCH(QStringList, printing);
    const Doc doc = parsed(record);
    QVERIFY(doc);
    const XPathObject placedNodes = evaluated(doc.get(), placed.constData());
    QVERIFY(placedNodes && placedNodes->type == XPATH_NODESET);
    QStringList names;
    // The list may hold attributes as well as elements. libxml2 lays out the start of both
    // structures alike, so name can be read through xmlNode. The comparison also fixes the order:
    // attributes before children.
    for (const xmlNode *node : UnplacedDetails(placedNodes->nodesetval).below(xmlDocGetRootElement(doc.get())))
        names << QString::fromUtf8(reinterpret_cast<const char *>(node->name));
    QCOMPARE(names, printing);
}

// The walker's values: the template "plain" (with "date", time shown).
void TemplateFunctionsTest::plainValuesAsTheTemplateWritesThem_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("true") << " true "
                          << "да";
    QTest::newRow("false") << "false"
                           << "нет";
    QTest::newRow("date") << "2019-06-17"
                          << "17.06.2019";
    // The offset is dropped, not applied: 12:30:05+03:00 stays 12:30:05.
    QTest::newRow("date and time") << "2019-06-17T12:30:05+03:00"
                                   << "17.06.2019 12:30:05";
    QTest::newRow("midnight is no time") << "2019-06-17 00:00:00"
                                         << "17.06.2019";
    // The time is the eight characters after the separator, whatever they are: "1:2:30456" is cut
    // to "1:2:3045".
    QTest::newRow("time of another shape") << "2019-06-17T1:2:30456"
                                           << "17.06.2019 1:2:3045";
    // The thirtieth of February passes: the parts are rearranged without asking the calendar.
    QTest::newRow("zone") << "2020-02-30Z"
                          << "30.02.2020";
    // What follows the day is an offset, not a time, and must not be printed as one.
    QTest::newRow("date with an offset only") << "2020-02-03-03:00"
                                              << "03.02.2020";
    QTest::newRow("day of three digits") << "2000-12-222"
                                         << "2000-12-222";
    QTest::newRow("zero month") << "2000-00-12"
                                << "2000-00-12";
    // The second character of the year is the Cyrillic letter, not a zero, so the value is left as
    // text.
    QTest::newRow("letters in the year") << "2О20-01-01"
                                         << "2О20-01-01";
    QTest::newRow("text") << "  Кадастровый   номер "
                          << "Кадастровый номер";
}

void TemplateFunctionsTest::plainValuesAsTheTemplateWritesThem()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(RestWalk::plain(value.toStdString())), expected);
}

void TemplateFunctionsTest::numbersAsTheTemplateWritesThem_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("minDecimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped") << "1063" << 0 << "1" + nbsp + "063";
    // The minimum only adds decimals: with 0, both of the value's own stay.
    QTest::newRow("its own decimals") << "996084.15" << 0 << "996" + nbsp + "084,15";
    QTest::newRow("at least the minimum") << "12.5" << 2 << "12,50";
    QTest::newRow("money") << "12000000" << 2 << "12" + nbsp + "000" + nbsp + "000,00";
    QTest::newRow("negative") << "-1234.5" << 0 << "-1" + nbsp + "234,5";
    QTest::newRow("spaces around") << "  7 " << 0 << "7";
    QTest::newRow("no number") << " около  500 " << 0 << "около 500";
    // Thirteen decimals are one too many, and the value keeps even its point instead of the comma.
    QTest::newRow("more than 12 decimals as it stands") << "1.1234567890123" << 0 << "1.1234567890123";
    // Stays empty in spite of the minimum of two; it must not turn into "0,00".
    QTest::newRow("empty") << "" << 2 << "";
}

void TemplateFunctionsTest::numbersAsTheTemplateWritesThem()
{
    QFETCH(QString, value);
    QFETCH(int, minDecimals);
    QFETCH(QString, expected);
    const Stylesheet formats = decimalFormats();
    // The pointer leads into the stylesheet, so formats has to live until the comparison is done.
    xsltDecimalFormatPtr ru =
        xsltDecimalFormatGetByQName(formats.get(), nullptr, reinterpret_cast<const xmlChar *>("ru"));
    QVERIFY(ru);
    QCOMPARE(QString::fromStdString(GroupedNumber::of(value.toStdString(), minDecimals, ru)), expected);
}

// Path data of an entity_spatial with its corner at (100, 50): y - ox, oy - x.
void TemplateFunctionsTest::planPathAsTheTemplateWritesIt_data()
{
    QTest::addColumn<QByteArray>("rings");
    QTest::addColumn<QString>("expected");
    const auto point = [](const char *x, const char *y) {
        return QByteArray("<ordinate><x>") + x + "</x><y>" + y + "</y></ordinate>";
    };
    const auto ring = [](const QByteArray &points) {
        return "<spatial_element><ordinates>" + points + "</ordinates></spatial_element>";
    };
    // The first point, x 40 and y 110, gives 110 - 100 = 10 and 50 - 40 = 10. The last point
    // equals the first, which adds the "Z", but it is written all the same. A space follows every
    // ring.
    QTest::newRow("closed ring") << ring(point("40", "110") + point("40", "120.5") + point("30", "120.5")
                                         + point("40", "110"))
                                 << "M10,10 20.5,10 20.5,20 10,10Z ";
    // format-number's own rounding: 100.005 - 100 is a little under 0.005; a little under
    // zero is "-0"
    QTest::newRow("open ring, rounding to two decimals")
        << ring(point("49.994", "100.005") + point("25", "130.126") + point("20", "99.999"))
        << "M0,0.01 30.13,25 -0,30 ";
    // The ring still closes, because the first and last of the remaining points are equal.
    QTest::newRow("a point that is no number is left out")
        << ring(point("40", "110") + point("нет", "115") + point("30", "120") + point("40", "110"))
        << "M10,10 20,20 10,10Z ";
    // Equal ends aren't enough for a "Z"; there must be more than two points.
    QTest::newRow("two points are no closed ring") << ring(point("40", "110") + point("40", "110")) << "M10,10 10,10 ";
    QTest::newRow("off the plan: negative") << ring(point("60", "90.5")) << "M-9.5,-10 ";
    // The empty ring writes no "M" but keeps its trailing space, hence the two spaces at the end.
    QTest::newRow("two rings, one empty") << ring(point("40", "110")) + ring({}) << "M10,10  ";
}

void TemplateFunctionsTest::planPathAsTheTemplateWritesIt()
{
    QFETCH(QByteArray, rings);
    QFETCH(QString, expected);
    const Doc doc = parsed("<entity_spatial><spatials_elements>" + rings + "</spatials_elements></entity_spatial>");
    QVERIFY(doc);
    const Stylesheet formats = decimalFormats();
    // The head of the stylesheet's list is the unnamed default format, with a decimal point. Under
    // "ru" the decimal comma would run into the comma between the coordinates.
    const PlanPath path(100, 50, formats->decimalFormat);
    QCOMPARE(QString::fromStdString(path.of(xmlDocGetRootElement(doc.get()))), expected);
}

void TemplateFunctionsTest::pointColumnsAsTheTemplateNamesThem_data()
{
    QTest::addColumn<QByteArray>("points");
    QTest::addColumn<QString>("expected");
    QTest::newRow("coordinates only") << QByteArray("<o><x/><y/></o>") << "n";
    // The two numbers are looked for across the whole set of points, so they needn't meet on one
    // of them. The next row shows that one number alone adds no column.
    QTest::newRow("both numbers, on different points")
        << QByteArray("<o><x/><ord_nmb/></o><o><num_geopoint/></o>") << "ng";
    QTest::newRow("one number alone") << QByteArray("<o><num_geopoint/></o>") << "n";
    QTest::newRow("every detail") << QByteArray("<o><r/><geopoint_zacrep/><delta_geopoint/><geopoint_opred/></o>")
                                  << "nrzdo";
    // Content that has no column of its own isn't lost: it adds "e", as an attribute on the point
    // does in the next row.
    QTest::newRow("a detail with no column") << QByteArray("<o><x/><mark/></o>") << "ne";
    QTest::newRow("an attribute") << QByteArray("<o k='1'><x/></o>") << "ne";
}

void TemplateFunctionsTest::pointColumnsAsTheTemplateNamesThem()
{
    QFETCH(QByteArray, points);
    QFETCH(QString, expected);
    const Doc doc = parsed("<ordinates>" + points + "</ordinates>");
    QVERIFY(doc);
    const XPathObject found = evaluated(doc.get(), "/ordinates/o");
    QVERIFY(found && found->nodesetval);
    QCOMPARE(QString::fromStdString(PointRows::columnsOf(found->nodesetval)), expected);
}

// The guiless main makes a QCoreApplication, so no display is needed. The .moc include has to stay
// after the class, since it defines the meta-object of a class declared in this .cpp.
QTEST_GUILESS_MAIN(TemplateFunctionsTest)
#include "tst_render_template_functions.moc"
