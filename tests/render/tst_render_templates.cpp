// Extracts of the registry's current formats name no stylesheet: they are
// shown through the program's own templates, or the user's, by root element.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/ExtractTemplates.h"
#include "engine/render/StylesheetAccessPolicy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

namespace {

// Neither title contains the other: both start alike and part after "об", at "объекте" and
// "основных". A row drawn with the other family's template therefore fails its heading check.
const QString propertyTitle =
    QStringLiteral("Выписка из Единого государственного реестра недвижимости об объекте недвижимости");
const QString baseParamsTitle = QStringLiteral("Выписка из Единого государственного реестра недвижимости об основных "
                                               "характеристиках и зарегистрированных правах на объект недвижимости");

// "real:" files come from the real extracts beside the project, the others from our fixtures.
QString extractPath(const QString &name)
{
    // The prefix is five characters, so mid(5) leaves the path below the real-data folder:
    // "real:a/b.xml" becomes NORVALIS_REALDATA_DIR "/a/b.xml". Names without the prefix fall
    // through to the newformat fixtures.
    if (name.startsWith(QLatin1String("real:")))
        return QStringLiteral(NORVALIS_REALDATA_DIR "/") + name.mid(5);
    return QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/") + name;
}

// A user's template with a part of its own and labels it reads from itself.
QByteArray ownTemplate()
{
    // Returned as bytes, not as a path, because the tests write it into a temporary template
    // folder under several names and once with its text changed.
    return FixtureFiles::testData(QStringLiteral(NORVALIS_TEST_DATA_DIR), QStringLiteral("user-templates/own.xsl"));
}

QByteArray ownHeading()
{
    // Goes with ownTemplate(): the tests that install that template also write this one as
    // parts/heading.xsl below the same folder, where its relative include looks for it.
    return FixtureFiles::testData(QStringLiteral(NORVALIS_TEST_DATA_DIR),
                                  QStringLiteral("user-templates/parts/heading.xsl"));
}

} // namespace

// Renders extracts that name no stylesheet and checks which template was picked and what the page
// then says. init() gives each test function and data row an empty work folder and default
// settings; a test that needs the user's templates points m_settings.templateDir into that folder
// and fills it before rendering. Extracts come from the fixtures, from the real files or from
// writeExtract(), pass through render(), and are judged by the page's kind, error text and visible
// text. The last test leaves rendering aside and asks the access policy directly.
class ExtractTemplatesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void familyRendersAsDocument_data();
    void familyRendersAsDocument();
    void rootsWithoutEntryTemplateKeepTree_data();
    void rootsWithoutEntryTemplateKeepTree();
    void transferRightsRootsShareTheirTemplate_data();
    void transferRightsRootsShareTheirTemplate();
    void userTemplateOverridesBuiltIn();
    void userTemplateChangeIsPickedUp();
    void brokenUserTemplateGivesErrorPage_data();
    void brokenUserTemplateGivesErrorPage();
    void builtInTemplatesReadOnlyEachOther_data();
    void builtInTemplatesReadOnlyEachOther();

private:
    // Builds a new renderer for each call from m_settings as they are at that moment, so a test
    // may change the settings between calls. A test about what one renderer keeps between renders
    // has to hold its own, as userTemplateChangeIsPickedUp() does.
    RenderedPage render(const QString &path) const { return ExtractRenderer(m_settings).render(path); }
    // Returns the path of the written file. The root element alone decides the template here, so
    // the body may stay empty.
    QString writeExtract(const QString &root, const QByteArray &body = {});

    // Held by pointer so that init() can replace it; QTemporaryDir removes its folder with
    // everything in it when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_work;
    RenderSettings m_settings;
};

void ExtractTemplatesTest::init()
{
    // Runs before each test function and each data row. The assignment destroys the previous
    // folder, so no extract or template written by one row is there for the next.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Settings are members and would outlive a test: without this reset a templateDir set by one
    // test would still choose templates in the next.
    m_settings = RenderSettings();
    // The cache sits in the work folder and goes with it, so nothing cached by an earlier row or
    // by the user's own program can shape a page.
    m_settings.cacheDir = m_work->filePath(QStringLiteral("cache"));
}

QString ExtractTemplatesTest::writeExtract(const QString &root, const QByteArray &body)
{
    // The root gives both the element and the file name: "common" writes common.xml holding
    // <common>…</common>. A second call with the same root in one test overwrites the first file.
    // The body goes in unescaped, so it must be well-formed XML content already.
    return FixtureFiles::write(m_work->filePath(root + QStringLiteral(".xml")),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root.toUtf8() + ">" + body + "</"
                                   + root.toUtf8() + ">\n");
}

void ExtractTemplatesTest::familyRendersAsDocument_data()
{
    // Values in the rows below are matched to the columns by position, so a new column needs a
    // value in each row at the same place.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("shown"); // key values as the page writes them
    QTest::addColumn<bool>("plan");         // the contours drawn

    // Land: cadastral number, area with its error, a date turned round, coded values by their text.
    QTest::newRow("land, real") << "real:max-bold__egrntodxf/tests/report.xml" << propertyTitle
                                << QStringList{"50:12:0060110:535", "510 +/- 8", "17.07.2023", "1 847 724,90"} << true;
    // The note in brackets has to follow the number directly, since the two are looked up as one
    // piece of text.
    QTest::newRow("land of two contours") << "extract_about_property_land-two-contours.xml" << propertyTitle
                                          << QStringList{"69:40:0100123:900 (единое землепользование)"} << true;
    QTest::newRow("base parameters of land, real")
        << "real:GigaZiv__rsagent_db/test/report2.xml" << baseParamsTitle
        << QStringList{"45:25:100403:163", "732 +/- 7", "14.07.2006", "114 030,96"} << true;
    // A made-up room: malformed dates are printed as they stand.
    QTest::newRow("room, real") << "real:olganow__register_from_archive/src/main/resources/output/5.xml"
                                << propertyTitle
                                << QStringList{"00:14:0000000:0000", "15,5", "2000-12-222", "Жилое помещение"} << false;
    // Besides values this row looks for the names of two sections near the end of its list, so a
    // template that stops after the main characteristics does not pass.
    QTest::newRow("building") << "extract_about_property_build.xml" << propertyTitle
                              << QStringList{"69:40:0100123:245",
                                             "1 520,3",
                                             "02.07.2012",
                                             "Кирпичные",
                                             "Многоквартирный дом",
                                             "Прочие сведения",
                                             "Класс энергетической эффективности"}
                              << true;
    // The characteristic is expected as one phrase of name, value and unit, not as a bare 245.
    QTest::newRow("construction") << "extract_about_property_construction.xml" << propertyTitle
                                  << QStringList{"69:40:0000000:1890", "протяженность 245 м", "19.02.2016"} << true;
    QTest::newRow("unfinished object") << "extract_about_property_under_construction.xml" << propertyTitle
                                       << QStringList{"69:40:0100123:410", "площадь застройки 350,5 кв. м",
                                                      "15.09.2020"}
                                       << true;
    // The floor number is negative, and its minus sign has to survive next to the "№" sign.
    QTest::newRow("car-parking space") << "extract_about_property_car_parking_space.xml" << propertyTitle
                                       << QStringList{"69:40:0100123:512", "13,3", "Подземный этаж № -1"} << false;
    QTest::newRow("unified complex") << "extract_about_property_unified_real_estate_complex.xml" << propertyTitle
                                     << QStringList{"69:40:0000000:2001", "Производственный комплекс", "01.04.2021"}
                                     << false;
    QTest::newRow("base parameters of building")
        << "extract_base_params_build.xml" << baseParamsTitle << QStringList{"69:40:0100123:246"} << true;
    QTest::newRow("base parameters of room")
        << "extract_base_params_room.xml" << baseParamsTitle
        << QStringList{"69:40:0100123:301", "54,2", "01.10.2013", "Жилое помещение"} << false;
    // Here only the cadastral number is asked for, and no drawing may appear, unlike the
    // construction row above, which expects one.
    QTest::newRow("base parameters of construction")
        << "extract_base_params_construction.xml" << baseParamsTitle << QStringList{"69:40:0000000:1891"} << false;
    QTest::newRow("base parameters of unfinished object")
        << "extract_base_params_under_construction.xml" << baseParamsTitle << QStringList{"69:40:0100123:411"} << false;
    QTest::newRow("base parameters of car-parking space")
        << "extract_base_params_car_parking_space.xml" << baseParamsTitle << QStringList{"69:40:0100123:513"} << false;
    QTest::newRow("transfer of rights")
        << "extract_transfer_rights_property.xml"
        << "Выписка из Единого государственного реестра недвижимости о переходе прав на объект недвижимости"
        << QStringList{"69:40:0100123:17", "Морозов Виктор Петрович", "09.08.2005", "2 480 +/- 17"} << false;
    QTest::newRow("boundary, real")
        << "real:yixellet__cadaster_import/parser_elements/report-1.1.xml"
        << "Выписка из Единого государственного реестра недвижимости о границе между субъектами Российской "
           "Федерации, границе муниципального образования, границе населенного пункта"
        << QStringList{"30:00-3.1", "24.10.2012", "Граница муниципального образования"} << true;
    QTest::newRow("zone") << "extract_about_zone.xml"
                          << "Выписка из Единого государственного реестра недвижимости о зоне, территории"
                          << QStringList{"69:40-6.512", "Охранная зона инженерных коммуникаций", "24.12.2019"} << true;
    QTest::newRow("cadastral plan, real")
        << "real:EgorTuryshev__Xml2Shape/samples/super_min.xml"
        << "Кадастровый план территории" << QStringList{"11:19:0801022", "372,15 га", "05.04.2022"} << true;
}

void ExtractTemplatesTest::familyRendersAsDocument()
{
    QFETCH(QString, file);
    QFETCH(QString, heading);
    QFETCH(QStringList, shown);
    QFETCH(bool, plan);
    const QString path = extractPath(file);
    // Real extracts are not present in every checkout. QSKIP in a data-driven test leaves out the
    // current row only; the other rows still run.
    if (!QFile::exists(path))
        QSKIP("the real extract is not here");

    const RenderedPage page = render(path);
    // Compared before the kind: when a template fails, the test log then shows the renderer's own
    // message and not just two unequal kinds.
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    // A tree page shows tags as text, so the root would stand in the HTML as "&lt;extract_…". This
    // is looked for in the raw page, where the escaping is still there.
    QVERIFY2(!page.html.contains("&lt;extract_"), "the extract is shown as its XML tree");
    const QString text = FixtureFiles::visibleText(page.html);
    // Only the first 600 characters go into the failure message, which is enough to see which
    // document was drawn without printing a whole extract.
    QVERIFY2(text.contains(heading), qPrintable(text.left(600)));
    for (const QString &value : shown)
        QVERIFY2(text.contains(value), qPrintable(QStringLiteral("«%1» is not on the page").arg(value)));
    // Works both ways: a row with true fails when no drawing is made, and a row with false fails
    // when one appears.
    QCOMPARE(page.html.contains("<svg"), plan);
}

void ExtractTemplatesTest::rootsWithoutEntryTemplateKeepTree_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("unknown root") << "Extract";
    // The name begins like the supported extracts, so this row fails if templates are ever chosen
    // by prefix and not by the whole root name.
    QTest::newRow("unknown extract kind") << "extract_about_something_new";
    // Built-in files that are parts of the templates, not templates of their own.
    QTest::newRow("named as a shared part") << "common";
    QTest::newRow("named as a property part") << "property";
    QTest::newRow("named as the plan part") << "plan";
}

void ExtractTemplatesTest::rootsWithoutEntryTemplateKeepTree()
{
    QFETCH(QString, root);
    const RenderedPage page = render(writeExtract(root, "<name>Дом</name>"));
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QVERIFY(page.html.contains("&lt;" + root.toUtf8()));
    // The lookup is asked directly as well, so the test shows that no template was found for the
    // root, and not only that the page ended up as a tree.
    QVERIFY(ExtractTemplates::addressFor(root, {}).isEmpty());
}

void ExtractTemplatesTest::transferRightsRootsShareTheirTemplate_data()
{
    QTest::addColumn<QString>("root");
    // These two roots and the fixture's own, extract_transfer_rights_property, are the three names
    // checked for one template.
    QTest::newRow("without a suffix") << "extract_transfer_rights";
    QTest::newRow("another object") << "extract_transfer_rights_object";
}

// The formats name the transfer-of-rights extract in more than one way; the
// same content renders as the same document.
void ExtractTemplatesTest::transferRightsRootsShareTheirTemplate()
{
    QFETCH(QString, root);
    QByteArray xml = FixtureFiles::read(extractPath(QStringLiteral("extract_transfer_rights_property.xml")));
    // An unreadable fixture would give empty bytes, and the replacement would silently do nothing;
    // stopping here names the real cause.
    QVERIFY(!xml.isEmpty());
    // Replaces each occurrence, so the opening and closing tags change together and the file stays
    // well-formed. The rest of the content is untouched.
    xml.replace("extract_transfer_rights_property", root.toUtf8());
    const RenderedPage page = render(FixtureFiles::write(m_work->filePath(root + QStringLiteral(".xml")), xml));
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString html = QString::fromUtf8(page.html);
    QVERIFY(html.contains(QStringLiteral("о переходе прав на объект недвижимости")));
    QVERIFY(html.contains(QStringLiteral("Морозов Виктор Петрович")));
}

void ExtractTemplatesTest::userTemplateOverridesBuiltIn()
{
    m_settings.templateDir = m_work->filePath(QStringLiteral("templates"));
    // A template serves the root that its file name carries, without the suffix. The same content
    // is installed twice: under a root that has a built-in template, and under my_register, which
    // is the user's alone.
    FixtureFiles::write(m_settings.templateDir + QStringLiteral("/extract_about_property_land.xsl"), ownTemplate());
    FixtureFiles::write(m_settings.templateDir + QStringLiteral("/my_register.xsl"), ownTemplate());
    FixtureFiles::write(m_settings.templateDir + QStringLiteral("/parts/heading.xsl"), ownHeading());

    // The user's file wins over the built-in one; its include and document('') stay in the user's folder.
    for (const QString &root : {QStringLiteral("extract_about_property_land"), QStringLiteral("my_register")}) {
        const RenderedPage page = render(writeExtract(root));
        QCOMPARE(page.errorText, QString());
        QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
        const QString text = FixtureFiles::visibleText(page.html);
        QVERIFY2(text.contains(QStringLiteral("Свой шаблон пользователя")), qPrintable(text));
        // The root name is printed by the template from the extract it was given, so this also
        // tells the two renders of the loop apart.
        QVERIFY2(text.contains(QStringLiteral("Корень: ") + root), qPrintable(text));
    }
    // Roots the user has no template for still get the built-in one.
    const RenderedPage builtIn = render(extractPath(QStringLiteral("extract_about_zone.xml")));
    // The template folder is still set during this render, so the fallback is checked with the
    // user's templates present and not with the feature turned off.
    QCOMPARE(builtIn.kind, RenderedPage::Kind::Transformed);
    QVERIFY(FixtureFiles::visibleText(builtIn.html).contains(QStringLiteral("69:40-6.512")));
}

void ExtractTemplatesTest::userTemplateChangeIsPickedUp()
{
    m_settings.templateDir = m_work->filePath(QStringLiteral("templates"));
    const QString templatePath = m_settings.templateDir + QStringLiteral("/my_register.xsl");
    FixtureFiles::write(m_settings.templateDir + QStringLiteral("/parts/heading.xsl"), ownHeading());
    FixtureFiles::write(templatePath, ownTemplate());
    const QString extract = writeExtract(QStringLiteral("my_register"));

    // One renderer, so the compiled template is kept between the renders.
    ExtractRenderer renderer(m_settings);
    // This first render is needed for more than its text: it makes the renderer load and compile
    // the template, so that the second render has something outdated to replace.
    QVERIFY(
        FixtureFiles::visibleText(renderer.render(extract).html).contains(QStringLiteral("Свой шаблон пользователя")));
    // The new phrase is longer than the old one, so the file's size changes too. The change can be
    // noticed even when both writes fall into the same tick of the file system's clock.
    FixtureFiles::write(
        templatePath,
        QByteArray(ownTemplate()).replace("Свой шаблон пользователя", "Исправленный шаблон, строка подлиннее"));
    const QString text = FixtureFiles::visibleText(renderer.render(extract).html);
    QVERIFY2(text.contains(QStringLiteral("Исправленный шаблон, строка подлиннее")), qPrintable(text));
}

void ExtractTemplatesTest::brokenUserTemplateGivesErrorPage_data()
{
    QTest::addColumn<QByteArray>("stylesheet");
    QTest::addColumn<QString>("said"); // in the page's error text

    // The start tag is never closed, so reading stops at the XML level, before any stylesheet rule
    // is looked at.
    QTest::newRow("not XML") << QByteArray("<xsl:stylesheet version=\"1.0\"") << "не является корректным XML";
    // This one is well-formed XML; only the XPath "((" cannot be parsed, so the failure belongs to
    // compiling the stylesheet.
    QTest::newRow("broken expression") << QByteArray(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>")
                                       << "Ошибка в таблице стилей";
    // The stylesheet itself is correct, but the file it includes is never written, so the error
    // comes from loading a part.
    QTest::newRow("missing part") << QByteArray(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"absent.xsl\"/></xsl:stylesheet>")
                                  << "Не удалось прочитать";
    // Compiles without trouble and fails only while running: xsl:message with terminate="yes" ends
    // the transformation by the template's own wish.
    QTest::newRow("stops itself") << QByteArray(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">стоп</xsl:message>"
        "</xsl:template></xsl:stylesheet>")
                                  << "";
}

void ExtractTemplatesTest::brokenUserTemplateGivesErrorPage()
{
    QFETCH(QByteArray, stylesheet);
    QFETCH(QString, said);
    m_settings.templateDir = m_work->filePath(QStringLiteral("templates"));
    // The broken file takes the name of a root that has a built-in template. The checks below
    // therefore also show that the built-in one does not quietly step in for it.
    FixtureFiles::write(m_settings.templateDir + QStringLiteral("/extract_about_property_land.xsl"), stylesheet);

    const RenderedPage page = render(extractPath(QStringLiteral("extract_about_property_land-two-contours.xml")));
    QVERIFY(page.kind != RenderedPage::Kind::Transformed);
    // One Cyrillic letter is enough: the user must get a message in Russian, not just the XML
    // library's English text.
    QVERIFY2(page.errorText.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(page.errorText));
    QVERIFY2(page.errorText.contains(said), qPrintable(page.errorText));
    // Even after a failure the page must be a finished HTML document, not output cut off where the
    // template stopped.
    QVERIFY(page.html.endsWith("</html>\n"));
}

void ExtractTemplatesTest::builtInTemplatesReadOnlyEachOther_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("allowed");

    // The addresses are asked from ExtractTemplates, not written out here, so the rows hold
    // whatever form a built-in address has.
    const QByteArray common = ExtractTemplates::builtInAddress(QStringLiteral("common.xsl"));
    const QByteArray property = ExtractTemplates::builtInAddress(QStringLiteral("property.xsl"));
    QTest::newRow("built-in reads built-in") << property << common << true;
    QTest::newRow("built-in reads a file") << common << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("built-in reads the web") << common << QByteArray("http://192.168.0.1/x.xml") << false;
    // The only row whose address contains /home/u; the test function puts a real folder there
    // before asking the policy.
    QTest::newRow("user's template reads built-in") << QByteArray("file:///home/u/t.xsl") << common << true;
    // Also a local file, but outside the template folder: being on this computer is not enough to
    // read the built-in templates.
    QTest::newRow("delivered file reads built-in") << QByteArray("file:///srv/mail/t.xsl") << common << false;
    QTest::newRow("site reads built-in") << QByteArray("https://rosreestr.ru/xsl/a.xsl") << common << false;
}

void ExtractTemplatesTest::builtInTemplatesReadOnlyEachOther()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, target);
    QFETCH(bool, allowed);
    // /home/u stands for the user's template folder: only a folder that exists has a real path.
    QTemporaryDir home;
    const QString templates = home.path();
    code.replace("/home/u", QUrl::fromLocalFile(templates).toEncoded().mid(7));
    // refusal() answers with a reason, and an empty reason means the access is allowed, hence the
    // comparison of isEmpty() with the expected flag.
    QCOMPARE(StylesheetAccessPolicy(templates).refusal(code, target).isEmpty(), allowed);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ExtractTemplatesTest)
#include "tst_render_templates.moc"
