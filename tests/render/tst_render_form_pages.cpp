// The built-in templates print the registry's forms: every row of the form in
// its wording, Russian words only, plans that hold on real data. Each real
// current-format extract beside the project is one case (skipped when absent).
#include "FixtureFiles.h"
#include "LatinWords.h"
#include "engine/render/ExtractRenderer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both macros must expand to string literals, since the slash is joined to them at compile time.
// The slash lets the tests append relative paths directly.
const QString realDir = QStringLiteral(NORVALIS_REALDATA_DIR "/");
const QString fixtureDir = QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/");

// Section 2 of the "об объекте" form, rows 1 to 11 in their order.
const QStringList aboutRightsRows{
    QStringLiteral("1. Правообладатель (правообладатели):"),
    QStringLiteral("Сведения о возможности предоставления третьим лицам персональных данных физического лица: 1.1.1."),
    QStringLiteral("2. Вид, номер, дата и время государственной регистрации права:"),
    QStringLiteral(
        "3. Сведения об осуществлении государственной регистрации сделки, права без необходимого в силу закона "
        "согласия третьего лица, органа:"),
    QStringLiteral("4. Ограничение прав и обременение объекта недвижимости:"),
    QStringLiteral("5. Договоры участия в долевом строительстве:"),
    QStringLiteral("6. Заявленные в судебном порядке права требования:"),
    QStringLiteral("7. Сведения о возможности предоставления третьим лицам персональных данных физического лица"),
    QStringLiteral("8. Сведения о возражении в отношении зарегистрированного права:"),
    QStringLiteral(
        "9. Сведения о наличии решения об изъятии объекта недвижимости для государственных и муниципальных нужд:"),
    QStringLiteral(
        "10. Сведения о невозможности государственной регистрации без личного участия правообладателя или его "
        "законного представителя:"),
    QStringLiteral("11. Правопритязания и сведения о наличии поступивших, но не рассмотренных заявлений о проведении "
                   "государственной регистрации права (перехода, прекращения права), ограничения права или обременения "
                   "объекта недвижимости, сделки в отношении объекта недвижимости: отсутствуют"),
};

// Section 2 of the brief form, rows 1 to 6 in their order.
const QStringList briefRightsRows{
    QStringLiteral("1. Правообладатель (правообладатели):"),
    QStringLiteral("2. Вид, номер и дата государственной регистрации права:"),
    QStringLiteral("3. Документы-основания:"),
    QStringLiteral("4. Ограничение прав и обременение объекта недвижимости:"),
    QStringLiteral(
        "5. Сведения о наличии решения об изъятии объекта недвижимости для государственных и муниципальных нужд:"),
    QStringLiteral(
        "6. Сведения об осуществлении государственной регистрации сделки, права без необходимого в силу закона "
        "согласия третьего лица, органа:"),
};

// Table headings are expected as one run of text: the captions cell after cell, then the row of
// column numbers, with single spaces between them.
const QStringList landLocationRows{
    QStringLiteral("Раздел 3.1"),
    QStringLiteral("Описание закрепления на местности Кадастровые номера смежных участков Сведения об адресах "
                   "правообладателей смежных земельных участков начальная конечная 1 2 3 4 5 6 7 8"),
    QStringLiteral("Раздел 3.2"),
    QStringLiteral("Номер точки Координаты, м Описание закрепления на местности Средняя квадратическая погрешность "
                   "определения координат характерных точек границы земельного участка, м X Y 1 2 3 4 5"),
};

// The texts in their order, each after the one before.
int firstOutOfOrder(const QString &text, const QStringList &parts)
{
    // Returns the index of the first part not found after its predecessor, or -1 when all are in
    // order, which includes an empty list. For the text "A C B" and the parts A, B, C it returns
    // 2: after B there is no C left.
    qsizetype from = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const qsizetype at = text.indexOf(parts.at(i), from);
        if (at < 0)
            return i;
        // The search goes on behind the match, so one piece of text cannot serve two parts. A lone
        // "Раздел 4.1" satisfies "Раздел 4" with its first eight characters, and then "Раздел 4.1"
        // is rightly reported as missing.
        from = at + parts.at(i).size();
    }
    return -1;
}

} // namespace

// Each test renders an extract and examines either the visible text or the raw HTML: the text for
// wording and order, the HTML for blocks, strokes and point labels. Real extracts may be absent,
// and their cases are then skipped; the project's own fixtures and the file written by the last
// test cover the rest.
class FormPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void realExtractReadsAsTheForm_data();
    void realExtractReadsAsTheForm();
    void rowsPrintWhatTheExtractCarries();
    void partsHavePlansOfTheirOwn();
    void everySectionIsABlockOfItsOwn();
    void crowdedPointNumbersAreThinned();
    void quarterBoundaryMatchesItsLegend();
    void quarterKeepsWhatItsListsCarryBesideRecords();

private:
    // Builds a new renderer for each call from the current settings, so no renderer state passes
    // from one call to the next within a test.
    RenderedPage render(const QString &path) const { return ExtractRenderer(m_settings).render(path); }

    // Held by pointer so that init() can replace it: a QTemporaryDir deletes its folder when it is
    // destroyed, so the previous folder goes as soon as the new one takes its place.
    std::unique_ptr<QTemporaryDir> m_work;
    RenderSettings m_settings;
};

// Qt Test calls this before each test function and before each row of a data-driven one. Every
// case therefore starts with an empty cache folder and default settings, and cannot pass on pages
// left in the cache by another.
void FormPagesTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_settings = RenderSettings();
    m_settings.cacheDir = m_work->filePath(QStringLiteral("cache"));
}

// A row names its extract, the texts the page must hold in order and the texts it must not hold.
// The far contour of the large plan shows why a scale can stand in the last list: 5257 km drawn at
// 1:50000000 is about 105 mm of paper, so a plan that included it would shrink the quarter to
// nothing.
void FormPagesTest::realExtractReadsAsTheForm_data()
{
    // A path relative to the folder of real extracts or, after the prefix "fixture:", a name in
    // the folder of the project's own ones.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");   // in this order
    QTest::addColumn<QStringList>("absent"); // what the form does not print

    // Texts that betray a gap in the templates. "Район: ;" is a caption printed for an empty
    // address part, and "Иные сведения" is the caption rowsPrintWhatTheExtractCarries() expects
    // for an element no dictionary knows, so these extracts must not contain it.
    const QStringList noQualifier{QStringLiteral("Уточненная площадь"), QStringLiteral("Район: ;"),
                                  QStringLiteral("Иные сведения")};
    // The lists are joined into one sequence, so the order is checked across sections as well: the
    // rights rows have to come before the tables of 3.1 and 3.2, and those before section 4.
    QTest::newRow("land") << "max-bold__egrntodxf/tests/report.xml"
                          << (QStringList{QStringLiteral("Раздел 1"), QStringLiteral("Местоположение:"),
                                          QStringLiteral("Площадь: 510 +/- 8"), QStringLiteral("Раздел 2")}
                              + aboutRightsRows + landLocationRows
                              + QStringList{QStringLiteral("Раздел 4"),
                                            QStringLiteral("План (чертеж, схема) части земельного участка Учетный "
                                                           "номер части: 1"),
                                            QStringLiteral("Раздел 4.1"), QStringLiteral("Раздел 4.2")})
                          << (noQualifier + QStringList{QStringLiteral("(Землепользование)")});
    QTest::newRow("land, small") << "yixellet__cadaster_import/kvzu2qgis/test.xml"
                                 << (QStringList{QStringLiteral("Раздел 1"), QStringLiteral("Раздел 2")}
                                     + aboutRightsRows)
                                 << noQualifier;
    // The brief form has its own wording and numbering of the rights rows, hence the other list.
    // "land_record" is an element name, which would reach the page only if it were printed raw.
    QTest::newRow("land, brief form") << "GigaZiv__rsagent_db/test/report2.xml"
                                      << (QStringList{QStringLiteral("Раздел 1"), QStringLiteral("Раздел 2")}
                                          + briefRightsRows)
                                      << (noQualifier + QStringList{QStringLiteral("land_record")});
    // Besides the rights rows, this checks rows that belong to a room. The element name
    // "room_record" must not show through, as with "land_record" above.
    QTest::newRow("room") << "olganow__register_from_archive/src/main/resources/output/5.xml"
                          << (QStringList{QStringLiteral("Раздел 1"), QStringLiteral("Адрес:"),
                                          QStringLiteral("Сведения о кадастровом инженере:"),
                                          QStringLiteral("Сведения об отнесении жилого помещения к определенному "
                                                         "виду жилых помещений"),
                                          QStringLiteral("Раздел 2")}
                              + aboutRightsRows)
                          << (noQualifier + QStringList{QStringLiteral("room_record")});
    // Sections 5 and 5.1 of a building as the form has them.
    QTest::newRow("building")
        << "fixture:extract_about_property_build.xml"
        << (aboutRightsRows
            + QStringList{QStringLiteral("Раздел 5"),
                          QStringLiteral("Схема расположения объекта недвижимости (части объекта недвижимости) на "
                                         "земельном участке(ах)"),
                          QStringLiteral("Раздел 5.1"),
                          QStringLiteral("1. Сведения о координатах характерных точек контура объекта недвижимости"),
                          QStringLiteral("Система координат МСК-69"),
                          QStringLiteral("Номер точки Координаты, м Радиус, м Средняя квадратическая погрешность "
                                         "определения координат характерных точек контура, м Глубина, высота, м X Y "
                                         "H1 H2 1 2 3 4 5 6 7"),
                          QStringLiteral("2. Сведения о предельных высоте и глубине конструктивных элементов "
                                         "объекта недвижимости")})
        << noQualifier;
    // The project's own extracts of the families without a real sample: Russian words only.
    for (const char *fixture :
         {"extract_about_property_car_parking_space.xml", "extract_about_property_construction.xml",
          "extract_about_property_under_construction.xml", "extract_about_property_unified_real_estate_complex.xml",
          "extract_about_zone.xml", "extract_base_params_build.xml", "extract_base_params_car_parking_space.xml",
          "extract_base_params_construction.xml", "extract_base_params_room.xml",
          "extract_base_params_under_construction.xml", "extract_transfer_rights_property.xml"})
        QTest::newRow(fixture) << QStringLiteral("fixture:") + QLatin1String(fixture) << QStringList()
                               << QStringList{QStringLiteral("Уточненная площадь")};
    // Only the presence of a plan is asked for here: the text stops after "1:", so any scale
    // satisfies it.
    QTest::newRow("boundary") << "yixellet__cadaster_import/parser_elements/report-1.1.xml"
                              << QStringList{QStringLiteral("Масштаб 1:")} << QStringList();
    // The plans of territory fit the quarter's boundary: the large one has a contour
    // thousands of kilometres away, which is left out and named.
    QTest::newRow("cadastral plan, large")
        << "EgorTuryshev__kpt2cad/output/838c1e0c-0a47-4f56-a439-c302f873eb40/"
           "report-1fe76bfd-8ff6-482a-9ae9-c537222bb160-OfSite-2022-04-05-791095-11-010.xml"
        << QStringList{QStringLiteral("Кадастровый план территории"), QStringLiteral("Масштаб 1:10000 "),
                       QStringLiteral("На плане не показаны объекты, контуры которых лежат далеко за пределами "
                                      "границы кадастрового квартала"),
                       QStringLiteral("11:19:0801020:2892 (около 5 257 км)")}
        << QStringList{QStringLiteral("Масштаб 1:50000000")};
    // The mirror case of the rows that require a scale: without coordinates a sentence takes the
    // plan's place, and the bare "Масштаб 1:" rules out a plan at any scale.
    QTest::newRow("cadastral plan without coordinates")
        << "iplaydollsdev__CadastralTestAssignment/CadastralTestAssignment/Files/"
           "extract_cadastral_plan_territory_23-10-21_14-21.xml"
        << QStringList{QStringLiteral("Координаты характерных точек в выписке отсутствуют: план (чертеж, схема) не "
                                      "составлен.")}
        << QStringList{QStringLiteral("Масштаб 1:")};
    // A readable address that does not name the landmark keeps the landmark beside it.
    QTest::newRow("cadastral plan, smallest")
        << "EgorTuryshev__Xml2Shape/samples/super_min.xml"
        << QStringList{QStringLiteral("Масштаб 1:"),
                       QStringLiteral("Респ. Коми, г. Сосногорск Местоположение установлено относительно ориентира, "
                                      "расположенного в границах участка. Ориентир: ВЛ-110 кВ")}
        << QStringList{QStringLiteral("ОКАТО"), QStringLiteral("КЛАДР")};
    // The space after the number closes it; without it, 1:20000 would also be found in 1:200000.
    QTest::newRow("cadastral plan, stock 1")
        << "EgorTuryshev__Xml2Shape/samples/stock_xml_samples/"
           "report-001d8015-3d95-4de3-bd52-62ebb3f99d01-OfSite-2022-04-05-787063-11-010.xml"
        << QStringList{QStringLiteral("Масштаб 1:20000 ")} << QStringList();
    // The same extract serves quarterBoundaryMatchesItsLegend(), so a change of its path has to be
    // made in both places.
    QTest::newRow("cadastral plan, stock 2")
        << "EgorTuryshev__Xml2Shape/samples/stock_xml_samples/"
           "report-396214c1-713b-48b0-aa54-d00448f5d47b-OfSite-2022-04-05-801143-11-010 (3).xml"
        << QStringList{QStringLiteral("Масштаб 1:10000 ")} << QStringList();
}

void FormPagesTest::realExtractReadsAsTheForm()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, absent);
    // "fixture:" names one of the project's own small extracts
    const QString path = file.startsWith(QLatin1String("fixture:")) ? fixtureDir + file.mid(8) : realDir + file;
    // Skips this row alone, and has to come before rendering, because a missing file would
    // otherwise fail the checks below instead of being passed over.
    if (!QFile::exists(path))
        QSKIP("the real extract is not here");

    const RenderedPage page = render(path);
    // Compared before the kind, so that a failure shows the renderer's own message and not just an
    // unexpected page kind.
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString text = FixtureFiles::visibleText(page.html);

    // Looks at the visible text rather than the HTML, whose tags and attributes are Latin by
    // nature.
    const QStringList foreign = LatinWords::foreign(text, LatinWords::ofValues(path));
    QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("Latin words on the page: ") + foreign.join(u' ')));

    // Rows without expected texts pass here at once, as an empty list gives -1. The message uses
    // value() because it returns an empty string for -1, where at() would go out of range if the
    // message were built on success.
    const int missing = firstOutOfOrder(text, rows);
    QVERIFY2(missing < 0, qPrintable(QStringLiteral("not on the page in its place: «%1»").arg(rows.value(missing))));
    for (const QString &gone : absent)
        QVERIFY2(!text.contains(gone), qPrintable(QStringLiteral("the page still says «%1»").arg(gone)));
}

// Row 10 holds the note of personal participation (not row 2); the neighbours'
// addresses stand in their column of section 3.1; an address without a readable
// form prints only its parts that have values, the landmark mark in words; an
// element no dictionary knows keeps its value under a Russian caption.
void FormPagesTest::rowsPrintWhatTheExtractCarries()
{
    // Kept in a variable because the path is needed twice: for rendering and for the check of
    // Latin words at the end.
    const QString path = fixtureDir + QStringLiteral("extract_about_property_land-rows.xml");
    const RenderedPage page = render(path);
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString text = FixtureFiles::visibleText(page.html);

    const QString note = QStringLiteral("Принято заявление о невозможности государственной регистрации перехода");
    // Ends with the space that separates caption and value, so that joining it with the note
    // demands that the note follows row 10 immediately, with nothing in between.
    const QString row10 = QStringLiteral("10. Сведения о невозможности государственной регистрации без личного участия "
                                         "правообладателя или его законного представителя: ");
    // On failure the message quotes 400 characters from the first "10. " on the page, enough to
    // see what the row holds instead.
    QVERIFY2(text.contains(row10 + note), qPrintable(text.mid(text.indexOf(QStringLiteral("10. ")), 400)));
    // Together with the check above, a count of one means that the note stands in row 10 and is
    // not repeated in row 2.
    QCOMPARE(text.count(note), 1);
    QVERIFY(text.contains(QStringLiteral("Сведения о возможности предоставления третьим лицам персональных данных "
                                         "физического лица: 1.1.1. данные отсутствуют")));

    // The neighbour's number and address are matched as one string, which holds only if the two
    // cells follow each other in the text. An address moved out of its column would break the
    // match.
    QVERIFY2(text.contains(QStringLiteral("69:40:0100200:76 170000, Тверская обл., д. Горки, ул. Луговая, д. 3")),
             qPrintable(text.mid(text.indexOf(QStringLiteral("Раздел 3.1")), 900)));

    // The address parts that have values are looked for one by one, while the captions "Район:"
    // and "Улица:" must be gone altogether, not merely left without a value.
    QVERIFY2(text.contains(QStringLiteral("Тверская область")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("д Горки")));
    QVERIFY(text.contains(QStringLiteral("ориентир расположен в границах участка")));
    QVERIFY(!text.contains(QStringLiteral("Район:")));
    QVERIFY(!text.contains(QStringLiteral("Улица:")));
    QVERIFY(!text.contains(QStringLiteral("Уточненная площадь")));

    // The value follows its Russian caption directly, so the unknown element is kept without its
    // Latin name appearing; the check of foreign words below would report such a name.
    QVERIFY(text.contains(QStringLiteral("Иные сведения: Пометка формата, которого шаблоны еще не знают")));
    const QStringList foreign = LatinWords::foreign(text, LatinWords::ofValues(path));
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(u' ')));
}

// Each part gets its own plan, fitted to the part: the part of a few metres is
// drawn at a larger scale than the plot's plan, and its title is the form's.
void FormPagesTest::partsHavePlansOfTheirOwn()
{
    const RenderedPage page = render(fixtureDir + QStringLiteral("extract_about_property_land-rows.xml"));
    const QString text = FixtureFiles::visibleText(page.html);
    const QString title = QStringLiteral("План (чертеж, схема) части земельного участка Учетный номер части: ");
    // Two parts, two titles: a plan shared by both parts or a part without a plan changes the
    // count.
    QCOMPARE(text.count(title), 2);
    // Captures the part's number and the denominator of its scale. The number is a single digit,
    // enough for this fixture, and the scale must come right after it, so the scale of the plot's
    // plan cannot be taken for a part's.
    const QRegularExpression scale(QStringLiteral("Учетный номер части: (\\d) Масштаб 1:(\\d+)"));
    // Keyed by the part's number, so a number found twice fills one entry only. A size of two thus
    // proves two different parts, which counting the matches would not.
    QMap<QString, int> scales;
    auto it = scale.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        scales.insert(match.captured(1), match.captured(2).toInt());
    }
    QCOMPARE(scales.size(), 2);
    // A smaller denominator is a larger scale: a metre takes 10 mm at 1:100 but 2 mm at 1:500.
    // Part 2 is the small one, so its number has to be the lower.
    QVERIFY2(scales.value(QStringLiteral("2")) < scales.value(QStringLiteral("1")),
             qPrintable(QStringLiteral("part 1 at 1:%1, part 2 at 1:%2")
                            .arg(scales.value(QStringLiteral("1")))
                            .arg(scales.value(QStringLiteral("2")))));
}

// Each "Раздел N" is a block of its own with its number, so that sheets can start
// with it; the sheet's header is a block of its own within it.
void FormPagesTest::everySectionIsABlockOfItsOwn()
{
    const RenderedPage page = render(fixtureDir + QStringLiteral("extract_about_property_land-rows.xml"));
    const QString html = QString::fromUtf8(page.html);
    // The attribute is matched with its closing quote, so section 3.1 cannot stand in for section
    // 3.
    for (const QString &section :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3.1"), QStringLiteral("3.2"),
          QStringLiteral("4"), QStringLiteral("4.1"), QStringLiteral("4.2")})
        QVERIFY2(html.contains(QStringLiteral("data-razdel=\"%1\"").arg(section)), qPrintable(section));
    // One header for each of the eight sections listed above; a section added to the fixture
    // changes this number along with the list.
    QCOMPARE(html.count(QStringLiteral("class=\"sheet-head\"")), 8);
    QVERIFY(html.contains(QStringLiteral("<html lang=\"ru\"")));
}

// Points closer on paper than a number is wide keep their dot but lose their
// number: points 5 and 6 lie within a millimetre of point 2 on the plot's plan.
void FormPagesTest::crowdedPointNumbersAreThinned()
{
    const RenderedPage page = render(fixtureDir + QStringLiteral("extract_about_property_land-rows.xml"));
    const QString html = QString::fromUtf8(page.html);
    // Takes the first drawing on the page, up to the first closing tag after it. The parts have
    // drawings of their own, whose circles and numbers would spoil the counts below.
    const qsizetype start = html.indexOf(QStringLiteral("<svg"));
    const QString plan = html.mid(start, html.indexOf(QStringLiteral("</svg>"), start) - start);
    QVERIFY(!plan.isEmpty());
    // All six dots have to be there, including those of points 5 and 6: thinning removes the label
    // and not the point.
    QCOMPARE(plan.count(QStringLiteral("<circle")), 6);
    // The label is matched between the end of its opening tag and its closing tag, so it has to be
    // the entire text. A "1" inside a longer label does not count.
    for (const QString &shown : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        QVERIFY2(plan.contains(QStringLiteral(">%1</text>").arg(shown)), qPrintable(shown));
    for (const QString &thinned : {QStringLiteral("5"), QStringLiteral("6")})
        QVERIFY2(!plan.contains(QStringLiteral(">%1</text>").arg(thinned)), qPrintable(thinned));
}

// The quarter's boundary is drawn dash-dot; its sample in the legend is drawn
// with the same stroke, not a dashed border of its own.
void FormPagesTest::quarterBoundaryMatchesItsLegend()
{
    // A real extract is used, the one of the row "cadastral plan, stock 2", so the test is skipped
    // where that file is absent.
    const QString path = realDir
                         + QStringLiteral("EgorTuryshev__Xml2Shape/samples/stock_xml_samples/"
                                          "report-396214c1-713b-48b0-aa54-d00448f5d47b-OfSite-2022-04-05-"
                                          "801143-11-010 (3).xml");
    if (!QFile::exists(path))
        QSKIP("the real extract is not here");
    const QString html = QString::fromUtf8(render(path).html);
    // the frame is the plan's first line
    static const QRegularExpression frame(QStringLiteral("<svg style=\"overflow:hidden\"[^>]*>\\s*<path fill=\"none\" "
                                                         "(stroke=\"[^\"]*\" stroke-width=\"[^\"]*\" "
                                                         "stroke-dasharray=\"[^\"]*\")"));
    // The captured group holds stroke, width and dash pattern exactly as they are written in the
    // HTML, ready to be searched for in the legend.
    const QRegularExpressionMatch drawn = frame.match(html);
    QVERIFY(drawn.hasMatch());
    // Searched from the end of the matched frame, so the legend found is one that follows this
    // plan and not an earlier one.
    const qsizetype legend = html.indexOf(QStringLiteral("class=\"legend\""), drawn.capturedEnd());
    const qsizetype label = html.indexOf(QStringLiteral("граница кадастрового квартала"), legend);
    // Either search gives -1 when it finds nothing. Checking both here keeps the cut below from
    // running on a meaningless range.
    QVERIFY(legend > 0 && label > legend);
    const QString sample = html.mid(legend, label - legend);
    // The text before the label must end with a closed line drawing, which means that the sample
    // directly precedes its caption and is drawn as a line, not as the border of some other
    // element.
    QVERIFY2(sample.contains(QStringLiteral("<line ")) && sample.endsWith(QStringLiteral("</line></svg>")),
             qPrintable(sample.right(300)));
    // The legend may show other samples before this one; the last line ahead of the label is the
    // one that belongs to the boundary.
    const qsizetype last = sample.lastIndexOf(QStringLiteral("<line "));
    // Compares the attributes as text, so their order and the way the numbers are written have to
    // agree too, not just the look of the stroke.
    QVERIFY2(sample.mid(last).contains(drawn.captured(1)), qPrintable(sample.mid(last) + u'\n' + drawn.captured(1)));
}

// The quarter's "Прочие сведения" leave out the records its tables show, but
// not what a list of records carries beside them: an attribute of the list, an
// element among its records, a list of a kind the tables do not know.
void FormPagesTest::quarterKeepsWhatItsListsCarryBesideRecords()
{
    // Written into the folder init() has just made for this test, so no file of another test can
    // be in its place.
    const QString path = m_work->filePath(QStringLiteral("plan.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A record with nothing but its number, wrapped in an element of the given kind. Having no
    // other content, it leaves nothing that could appear among the remaining details on its own
    // account.
    const auto record = [](const char *kind, const char *number) {
        return QByteArray("<") + kind + "><object><common_data><cad_number>" + number
               + "</cad_number></common_data></object></" + kind + ">";
    };
    // The list of land records carries both extras under test: a note in its attribute and a
    // remark between its two records. The remark's place matters, since a template that walks the
    // records alone would pass over it.
    file.write("<extract_cadastral_plan_territory><cadastral_blocks><cadastral_block>"
               "<cadastral_number>11:19:0801020</cadastral_number><record_data><base_data>"
               "<land_records note=\"Пометка списка участков\">"
               + record("land_record", "11:19:0801020:1") + "<remark>Замечание к списку участков</remark>"
               + record("land_record", "11:19:0801020:2") + "</land_records><build_records>"
               + record("build_record", "11:19:0801020:3") + "</build_records><garden_records>"
               + record("garden_record", "11:19:0801020:4")
               + "</garden_records>"
                 "</base_data></record_data></cadastral_block></cadastral_blocks></extract_cadastral_plan_territory>");
    // Closing flushes what is still buffered; the renderer opens the file by its path and could
    // otherwise read it incomplete.
    file.close();

    const RenderedPage page = render(path);
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    const QString text = FixtureFiles::visibleText(page.html);
    const qsizetype rest = text.indexOf(QStringLiteral("Прочие сведения о кадастровом квартале"));
    QVERIFY2(rest > 0, qPrintable(text));
    // From the heading to the end of the page. The tables before it show the numbers legitimately,
    // so searching the whole text would prove nothing about the remaining details.
    const QString restText = text.mid(rest);
    QVERIFY2(restText.contains(QStringLiteral("Пометка списка участков")), qPrintable(restText));
    QVERIFY2(restText.contains(QStringLiteral("Замечание к списку участков")), qPrintable(restText));
    for (const QString &number :
         {QStringLiteral("11:19:0801020:1"), QStringLiteral("11:19:0801020:3"), QStringLiteral("11:19:0801020:4")})
        QVERIFY2(!restText.contains(number), qPrintable(number + u'\n' + restText));
}

// Runs with a QCoreApplication only, so the tests need no display. The generated file included
// below is required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(FormPagesTest)
#include "tst_render_form_pages.moc"
