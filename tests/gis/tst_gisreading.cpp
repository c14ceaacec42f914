// Reading contours from extracts of both generations and turning them into geometry.
#include "GisFixtures.h"
#include "engine/gis/ExtractGeometryReader.h"
#include "engine/gis/FeatureGeometry.h"

#include <QtTest>

#include <cmath>

using Gis::Feature;
using Gis::Layer;

namespace {

// Copies the coordinates in the extract's order, without swapping axes. The radius keeps its
// default, and a test that wants a circle sets it afterwards.
Gis::Ring ring(const QVector<QPointF> &points)
{
    Gis::Ring r;
    for (const QPointF &p : points) {
        Gis::Vertex v;
        v.x = p.x();
        v.y = p.y();
        r.vertices.append(v);
    }
    return r;
}

// Gives five points, the last equal to the first, because a contour that does not return to its
// start is built as a line. Every square runs the same way round, so when one is a hole in another
// the builder has to turn one of them.
QVector<QPointF> square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

// Returns the first feature of the layer, or the first with the given number when one is passed,
// and null if there is none. The pointer leads into the vector, so the result that owns the vector
// must outlive it.
const Feature *find(const QVector<Feature> &features, Layer layer, const QString &number = QString())
{
    for (const Feature &f : features) {
        if (f.layer == layer && (number.isEmpty() || f.cadastralNumber == number))
            return &f;
    }
    return nullptr;
}

} // namespace

class GisReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void outputSwapsTheAxes();
    void oldPlanObjectsAndAttributes();
    void newPlanObjectsAndAttributes();
    void hostileInputIsRefusedWithAReason_data();
    void hostileInputIsRefusedWithAReason();
};

void GisReadingTest::geometry_data()
{
    QTest::addColumn<QVector<QVector<QPointF>>>("contours"); // one ring per contour unless grouped below
    QTest::addColumn<bool>("sameContour");
    QTest::addColumn<int>("polygons");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("area");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("problems");

    const auto outer = square(0, 0, 100);
    const auto hole = square(40, 40, 20);
    // 100 × 100 less the 20 × 20 hole: 10000 - 400 = 9600. The next row has the same rings in
    // reverse order and must give the same, so the outer ring cannot be told by its position.
    QTest::newRow("outer then hole") << QVector<QVector<QPointF>>{outer, hole} << true << 1 << 0 << 9600.0 << true << 0;
    QTest::newRow("hole listed first") << QVector<QVector<QPointF>>{hole, outer} << true << 1 << 0 << 9600.0 << true
                                       << 0;
    // The inner square lies inside the hole and becomes a polygon of its own: 10000 - 3600 + 400 =
    // 6800, in two polygons.
    QTest::newRow("island in a hole") << QVector<QVector<QPointF>>{outer, square(20, 20, 60), square(40, 40, 20)}
                                      << true << 2 << 0 << 6800.0 << true << 0;
    // Separate contours add up instead of cutting each other: 10000 + 100 = 10100.
    QTest::newRow("two contours") << QVector<QVector<QPointF>>{outer, square(200, 200, 10)} << false << 2 << 0
                                  << 10100.0 << true << 0;
    // The last point differs from the first, so this is a line with no area. It is an ordinary
    // case and reports no problem.
    QTest::newRow("open contour is a line")
        << QVector<QVector<QPointF>>{{{0, 0}, {10, 0}, {10, 10}}} << false << 0 << 1 << 0.0 << true << 0;
    // The ring closes but has only two distinct points, which enclose nothing. It is dropped with
    // one problem noted, and since no bad polygon remains the geometry still counts as valid.
    QTest::newRow("ring of two points") << QVector<QVector<QPointF>>{{{0, 0}, {10, 0}, {0, 0}}} << false << 0 << 0
                                        << 0.0 << true << 1;
    // The two halves of this bow tie run in opposite directions, so their areas cancel out to 0.
    // The polygon is kept, but marked invalid with one problem.
    QTest::newRow("self-intersecting contour")
        << QVector<QVector<QPointF>>{{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}} << false << 1 << 0 << 0.0 << false
        << 1;
}

void GisReadingTest::geometry()
{
    QFETCH(QVector<QVector<QPointF>>, contours);
    QFETCH(bool, sameContour);
    Feature f;
    for (const auto &points : contours) {
        // Each ring opens a new contour unless the row groups them. The isEmpty() test makes the
        // first contour in the grouped case, without which last() would have nothing to return.
        if (!sameContour || f.contours.isEmpty())
            f.contours.append(Gis::Contour());
        f.contours.last().rings.append(ring(points));
    }
    const FeatureGeometry g = FeatureGeometry::build(f);
    QTEST(g.polygonCount, "polygons");
    // Lines are absent, not empty, when a feature has none, so a null pointer is counted as zero.
    QTEST(g.lines ? g.lines->getNumGeometries() : 0, "lines");
    QFETCH(double, area);
    QVERIFY2(std::abs(g.area - area) < 1e-6, qPrintable(QString::number(g.area)));
    QTEST(g.valid, "valid");
    QTEST(int(g.problems.size()), "problems");
    if (g.polygons) {
        // Outer rings counter-clockwise, holes clockwise, whatever the extract's order.
        for (int i = 0; i < g.polygons->getNumGeometries(); ++i) {
            const OGRPolygon *p = g.polygons->getGeometryRef(i);
            QVERIFY(!p->getExteriorRing()->isClockwise());
            for (int h = 0; h < p->getNumInteriorRings(); ++h)
                QVERIFY(p->getInteriorRing(h)->isClockwise());
        }
    }
}

void GisReadingTest::outputSwapsTheAxes()
{
    // The extract's X is the northing: the output's x is its Y.
    Feature f;
    f.contours.append(Gis::Contour());
    // A triangle with different extents on each axis, 10 along X and 30 along Y, so a missing swap
    // shows in the sizes as well as in the position.
    f.contours[0].rings.append(ring({{480000, 2300000}, {480010, 2300000}, {480010, 2300030}, {480000, 2300000}}));
    const FeatureGeometry g = FeatureGeometry::build(f);
    QVERIFY(g.polygons);
    OGREnvelope e;
    g.polygons->getEnvelope(&e);
    QCOMPARE(e.MinX, 2300000.0);
    QCOMPARE(e.MaxX, 2300030.0);
    QCOMPARE(e.MinY, 480000.0);
    QCOMPARE(e.MaxY, 480010.0);

    Feature circle;
    circle.contours.append(Gis::Contour());
    // A circle comes as one vertex, its centre, plus a radius. Without the radius a single point
    // could not form a ring.
    Gis::Ring r = ring({{100, 200}});
    r.radius = 2;
    circle.contours[0].rings.append(r);
    const FeatureGeometry c = FeatureGeometry::build(circle);
    QCOMPARE(c.polygonCount, 1);
    // The circle is approximated by straight sides, so its area falls a little short of 4π, about
    // 12.566. An inscribed polygon with 64 equal sides has about 12.546 and would just miss this
    // tolerance, so a coarser outline fails here.
    QVERIFY(std::abs(c.area - M_PI * 4) < 0.02);
}

void GisReadingTest::oldPlanObjectsAndAttributes()
{
    const auto result = ExtractGeometryReader::read(GisFixtures::oldPlan(), QStringLiteral("plan.zip/kpt.xml"));
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.rootName, QStringLiteral("KPT"));
    const Feature *parcel = find(result.features, Layer::Parcels);
    QVERIFY(parcel);
    QCOMPARE(parcel->cadastralNumber, QStringLiteral("36:04:2517001:1"));
    QCOMPARE(parcel->quarter, QStringLiteral("36:04:2517001"));
    QCOMPARE(parcel->kind, QStringLiteral("Землепользование"));
    QCOMPARE(parcel->declaredArea, 9600.0);
    QCOMPARE(parcel->areaInaccuracy, 34.0);
    QCOMPARE(parcel->category, QStringLiteral("Земли сельскохозяйственного назначения"));
    QCOMPARE(parcel->permittedUse, QStringLiteral("Растениеводство"));
    QCOMPARE(parcel->address, QStringLiteral("Воронежская область, с. Петровское"));
    QCOMPARE(parcel->cadastralValue, 1000.5);
    QCOMPARE(parcel->status, QStringLiteral("Учтенный"));
    // Named by the CoordSystem element that comes after the objects.
    QCOMPARE(parcel->system, QStringLiteral("МСК-36, зона 1"));
    QCOMPARE(parcel->extractDate, QStringLiteral("2017-07-05"));
    QCOMPARE(parcel->extractNumber, QStringLiteral("36/исх/17-1"));
    QCOMPARE(parcel->source, QStringLiteral("plan.zip/kpt.xml"));
    // The part's contour is the part's, not the parcel's.
    QCOMPARE(parcel->contours.size(), 1);
    const FeatureGeometry g = FeatureGeometry::build(*parcel);
    QCOMPARE(g.area, 9600.0);

    const Feature *part = find(result.features, Layer::ParcelParts);
    QVERIFY(part);
    // A part has no cadastral number of its own in this form: it is the parcel's number, a slash
    // and the part's number.
    QCOMPARE(part->cadastralNumber, QStringLiteral("36:04:2517001:1/1"));
    QCOMPARE(part->declaredArea, 100.0);
    const Feature *building = find(result.features, Layer::Buildings);
    QVERIFY(building);
    // An object without contours is still returned as a feature, so that it is not lost before
    // anyone can report it.
    QVERIFY(building->contours.isEmpty());
    QVERIFY(find(result.features, Layer::Quarters, QStringLiteral("36:04:2517001")));
    const Feature *survey = find(result.features, Layer::SurveyPoints);
    QVERIFY(survey);
    QCOMPARE(survey->system, QStringLiteral("МСК-36, зона 1"));
    // The reader keeps the extract's axes, so the northing is still in x here. The swap belongs to
    // FeatureGeometry::build().
    QCOMPARE(survey->contours.at(0).rings.at(0).vertices.at(0).x, 480500.5);
}

void GisReadingTest::newPlanObjectsAndAttributes()
{
    const auto result = ExtractGeometryReader::read(GisFixtures::newPlan(), QStringLiteral("new.xml"));
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    const Feature *parcel = find(result.features, Layer::Parcels);
    QVERIFY(parcel);
    QCOMPARE(parcel->cadastralNumber, QStringLiteral("50:01:0101001:7"));
    QCOMPARE(parcel->quarter, QStringLiteral("50:01:0101001"));
    QCOMPARE(parcel->kind, QStringLiteral("Многоконтурный участок"));
    QCOMPARE(parcel->declaredArea, 5000.0);
    QCOMPARE(parcel->areaInaccuracy, 25.0);
    QCOMPARE(parcel->address, QStringLiteral("Московская область, д. Ивановка"));
    QCOMPARE(parcel->system, QStringLiteral("МСК-50"));
    QCOMPARE(parcel->extractDate, QStringLiteral("2022-04-05"));
    QCOMPARE(parcel->extractNumber, QStringLiteral("КУВИ-001/2022-1"));
    const FeatureGeometry g = FeatureGeometry::build(*parcel);
    // The two contours of this parcel become two polygons, and the area of 5000 is their sum,
    // equal to the declared one.
    QCOMPARE(g.polygonCount, 2);
    QCOMPARE(g.area, 5000.0);
    // A part without a system of its own is in its parcel's.
    QByteArray withPart = GisFixtures::newPlan();
    // Changes a copy, so the result read above still describes the plan without the part. The part
    // is put straight after the parcel's contours and names no coordinate system, which forces the
    // reader to take the parcel's.
    withPart.replace("</contours_location>",
                     "</contours_location><object_parts><object_part><part_number>1"
                     "</part_number><contours><contour><entity_spatial><spatials_elements>"
                         + GisFixtures::newOrdinates(400000, 1300000, 10)
                         + "</spatials_elements></entity_spatial></contour></contours></object_part></object_parts>");
    const auto parts = ExtractGeometryReader::read(withPart, QStringLiteral("part.xml"));
    const Feature *part = find(parts.features, Layer::ParcelParts);
    QVERIFY(part);
    QCOMPARE(part->cadastralNumber, QStringLiteral("50:01:0101001:7/1"));
    QCOMPARE(part->system, QStringLiteral("МСК-50"));
    // Looked up in the first result again, not in the one with the added part.
    const Feature *construction = find(result.features, Layer::Constructions);
    QVERIFY(construction);
    const FeatureGeometry line = FeatureGeometry::build(*construction);
    // An open contour gives lines only. The polygons must be null and not an empty collection,
    // since callers test the pointer.
    QVERIFY(!line.polygons);
    QVERIFY(line.lines);
}

void GisReadingTest::hostileInputIsRefusedWithAReason_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    // Nothing but white space counts as an empty file and gets its own reason, not a parser error.
    QTest::newRow("empty") << QByteArray("  \n") << QStringLiteral("файл пуст");
    // Parcel and Parcels are never closed before KPT ends, so the parser has to stop on the
    // mismatched tag.
    QTest::newRow("malformed") << QByteArray("<KPT><Parcels><Parcel></KPT>") << QStringLiteral("ошибка XML");
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 binary") << QStringLiteral("XML");
    // Builds a chain of entities in which each one stands for ten copies of the one before. The
    // loop ends at i = 11, the letter l, so expanding l would give 10^11 copies of the text in a.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE KPT [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar('a' + i))
                      .arg(QChar('a' + i - 1))
                      .toLatin1();
    // Refers to the last entity of the chain. If the loop's bound changes, this letter has to
    // change with it.
    laughs += "]><KPT><Parcel CadastralNumber=\"&l;\"/></KPT>";
    QTest::newRow("entity expansion") << laughs << QStringLiteral("XML");
}

void GisReadingTest::hostileInputIsRefusedWithAReason()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QElapsedTimer timer;
    timer.start();
    const auto result = ExtractGeometryReader::read(data, QStringLiteral("bad.xml"));
    // The reason is only a fragment of the message, so the wording around it may change freely.
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // The limit is generous for a slow machine, yet a reader that really expanded the entity chain
    // would run far past it.
    QVERIFY2(timer.elapsed() < 10000, "a hostile file must be refused at once");
}

QTEST_GUILESS_MAIN(GisReadingTest)
#include "tst_gisreading.moc"
