// Exports of extracts to every format, read back through GDAL; the area check
// on the real extracts; the command's exit status.
#include "GisFixtures.h"
#include "ToolRun.h"
#include "ZipFixture.h"
#include "engine/gis/ExtractGeometryReader.h"
#include "engine/gis/FeatureGeometry.h"
#include "engine/gis/GisExporter.h"

#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>

using Gis::Feature;
using Gis::Layer;

namespace {

// Closes a dataset through GDALClose() rather than delete. A unique_ptr does not call it for null,
// so a failed open needs no care.
struct DatasetCloser
{
    void operator()(GDALDataset *d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Returns null when GDAL cannot open the file, so callers check before use. The drivers must be
// registered first, which initTestCase() does. Layers taken from the dataset belong to it and must
// not outlive it.
Dataset openVector(const QString &path)
{
    return Dataset(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the missing folders, replaces an existing file and returns the path, so a call can stand
// where a path is needed. A failure ends the whole program through qFatal(), not just the current
// test.
QString write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The first name is spelled unlike the plan's "МСК-36, зона 1" in case and spaces, so a match
// depends on the exporter levelling these. One system is given as a PROJ string, the other as an
// EPSG code.
const char kSettings[] = "[Render]\nTemplateDir=x\n[CoordSystems]\n"
                         "мск-36 ,  ЗОНА 1 = +proj=tmerc +lat_0=0 +lon_0=41.48333333333 +k=1 +x_0=2300000 "
                         "+y_0=-5714743.504 +ellps=krass +units=m +no_defs\n"
                         "МСК-50=EPSG:2494\n";

// The export of the two fixture plans: "parcels_msk_36_zona_1", "parcels_msk_50", ...
GisExporter::Options options(const QString &format, const QString &target, const QString &settings)
{
    // overwrite and newestOnly keep their defaults, which the tests below rely on being off and
    // on.
    GisExporter::Options o;
    o.format = GisFormat::fromName(format);
    o.target = target;
    o.settingsFile = settings;
    o.points = true;
    return o;
}

// Works for any text field despite its name; tests also read "source" and "kind" through it. A
// field the layer lacks gives an empty list, and unset values are left out. The layer is left at
// its end, so a caller that goes on reading must call ResetReading().
QStringList cadastralNumbersIn(OGRLayer *layer, const char *field)
{
    QStringList out;
    layer->ResetReading();
    const int index = layer->GetLayerDefn()->GetFieldIndex(field);
    while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
        if (index >= 0 && f->IsFieldSetAndNotNull(index))
            out.append(QString::fromUtf8(f->GetFieldAsString(index)));
    }
    return out;
}

} // namespace

class GisExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void realDataAreasAgree();
    void everyFormatReadsBack_data();
    void everyFormatReadsBack();
    void shapefileKeepsCyrillicInCp1251();
    void mapInfoKeepsCentimetres_data();
    void mapInfoKeepsCentimetres();
    void dxfHasLayersLabelsAndClosedPolylines();
    void systemsAreSetOnlyWhenMapped();
    void areaAndQuarterChecksAreReported();
    void existingTargetIsNeverOverwritten();
    void newestExtractWins();
    void hostileInputsAreListedNotFatal();
    void commandExitStatus();

private:
    // One folder for the whole run, not one per test, so each test keeps to subfolders or file
    // names of its own; otherwise the refusal to overwrite would make a later test fail.
    QTemporaryDir m_dir;
    QString m_settings;
    QStringList m_plans;
};

// Runs once before the tests. Without GDALAllRegister() no driver is known and openVector() could
// open nothing.
void GisExportTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    GDALAllRegister();
    m_settings = write(m_dir.filePath(QStringLiteral("conf/Norvalis.ini")), kSettings);
    m_plans = {write(m_dir.filePath(QStringLiteral("in/old.xml")), GisFixtures::oldPlan()),
               write(m_dir.filePath(QStringLiteral("in/new.xml")), GisFixtures::newPlan())};
}

// Compares the computed with the declared area of the parcels found under the real data folder. It
// goes no further than readSources(), so nothing is exported and the options can stay empty.
void GisExportTest::realDataAreasAgree()
{
    const QString root = QStringLiteral(NORVALIS_REALDATA_DIR);
    if (!QFileInfo(root).isDir())
        QSKIP("the real extracts are not here");
    GisExporter exporter({});
    QVERIFY(exporter.readSources(GisExporter::sources({root})));
    int checked = 0;
    int agreeing = 0;
    QStringList off;
    for (const Feature &f : exporter.features()) {
        // A parcel without a positive, finite declared area has nothing to compare with, so it
        // counts neither as agreeing nor as off.
        if (f.layer != Layer::Parcels || !std::isfinite(f.declaredArea) || f.declaredArea <= 0)
            continue;
        const FeatureGeometry g = FeatureGeometry::build(f);
        if (!g.polygons)
            continue;
        ++checked;
        if (std::abs(g.area - f.declaredArea) <= GisExporter::areaTolerance(f.declaredArea, f.areaInaccuracy))
            ++agreeing;
        else
            off.append(QStringLiteral("%1 %2/%3").arg(f.cadastralNumber).arg(g.area).arg(f.declaredArea));
    }
    // With no parcel checked the quotient is 0.0 / 0, which prints as nan; the next check then
    // fails.
    qInfo("land plots checked: %d, agreeing: %d (%.1f %%)", checked, agreeing, 100.0 * agreeing / checked);
    // Guards against a pass on too little data: with nothing checked, the 95 % asked for below
    // would be met by zero.
    QVERIFY2(checked > 900, "the real plans hold about a thousand land plots with contours");
    // Of 1000 plots checked at least 950 must agree; on failure the others are listed with
    // computed and declared area.
    QVERIFY2(agreeing >= 0.95 * checked, qPrintable(off.join(QLatin1Char('\n'))));
}

// A target is one file for GPKG, KML and DXF and a folder for the others, which write a file per
// layer. SHP and ESRI Shapefile are two names for one format and get separate folders, since
// existing files are not overwritten.
void GisExportTest::everyFormatReadsBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parcelLayer"); // where the first plan's parcel is read back from
    QTest::newRow("GPKG") << "GPKG"
                          << "out.gpkg"
                          << "out.gpkg";
    QTest::newRow("SHP") << "SHP"
                         << "shp"
                         << "shp/parcels_msk_36_zona_1.shp";
    QTest::newRow("ESRI Shapefile") << "ESRI Shapefile"
                                    << "shp2"
                                    << "shp2/parcels_msk_36_zona_1.shp";
    QTest::newRow("TAB") << "TAB"
                         << "tab"
                         << "tab/parcels_msk_36_zona_1.tab";
    QTest::newRow("MIF") << "MIF"
                         << "mif"
                         << "mif/parcels_msk_36_zona_1.mif";
    QTest::newRow("GeoJSON") << "GeoJSON"
                             << "json"
                             << "json/parcels_msk_36_zona_1.geojson";
    QTest::newRow("KML") << "KML"
                         << "map.kml"
                         << "map.kml";
    QTest::newRow("DXF") << "DXF"
                         << "drawing.dxf"
                         << "drawing.dxf";
}

// Exports both plans, takes the layer counts from the exporter's report and compares them with
// what GDAL reads back, then looks at the old plan's parcel in detail.
void GisExportTest::everyFormatReadsBack()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(QString, parcelLayer);
    const QString folder = m_dir.filePath(QStringLiteral("formats"));
    QDir().mkpath(folder);
    GisExporter exporter(options(format, QDir(folder).filePath(target), m_settings));
    const GisExporter::Outcome outcome = exporter.run(m_plans);
    QVERIFY2(outcome == GisExporter::Outcome::Written, qPrintable(exporter.errorString()));
    // The keys join the kind of object with the coordinate system in Latin letters: "МСК-36, зона
    // 1" becomes msk_36_zona_1. The open contour goes to a layer with _lines at its end.
    const QMap<QString, int> written = exporter.report().writtenPerLayer();
    QVERIFY(written.contains(QStringLiteral("parcels_msk_36_zona_1")));
    QVERIFY(written.contains(QStringLiteral("parcels_msk_50")));
    QVERIFY(written.contains(QStringLiteral("constructions_msk_50_lines")));
    QVERIFY(written.contains(QStringLiteral("points_msk_36_zona_1")));

    Dataset dataset = openVector(QDir(folder).filePath(parcelLayer));
    QVERIFY2(dataset, qPrintable(parcelLayer));
    if (format == QLatin1String("DXF"))
        return; // dxfHasLayersLabelsAndClosedPolylines reads it
    // Every layer holds what the report counts.
    const bool oneFile = dataset->GetLayerCount() > 1;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        Dataset own;
        OGRLayer *layer = nullptr;
        if (oneFile) {
            layer = dataset->GetLayerByName(it.key().toUtf8().constData());
        } else {
            // Builds the path of the sibling file from the layer's name and the suffix of
            // parcelLayer: beside shp/parcels_msk_36_zona_1.shp the points are in
            // shp/points_msk_36_zona_1.shp. own lives as long as this round of the loop, which
            // keeps layer valid.
            own = openVector(QDir(QFileInfo(QDir(folder).filePath(parcelLayer)).path())
                                 .filePath(it.key() + QFileInfo(parcelLayer).completeSuffix().prepend('.')));
            layer = own ? own->GetLayer(0) : nullptr;
        }
        QVERIFY2(layer, qPrintable(it.key()));
        QCOMPARE(int(layer->GetFeatureCount()), it.value());
    }
    OGRLayer *parcels = oneFile ? dataset->GetLayerByName("parcels_msk_36_zona_1") : dataset->GetLayer(0);
    QCOMPARE(cadastralNumbersIn(parcels, "cad_num"), QStringList{QStringLiteral("36:04:2517001:1")});
    // cadastralNumbersIn() has read the layer to its end.
    parcels->ResetReading();
    std::unique_ptr<OGRFeature> parcel(parcels->GetNextFeature());
    QCOMPARE(parcel->GetFieldAsInteger("contours"), 1);
    // The square less its hole, 100 * 100 - 20 * 20. Had the hole, which comes first in the plan,
    // been taken for the outer ring or for a second contour, this or the count above would differ.
    QCOMPARE(parcel->GetFieldAsDouble("area_calc"), 9600.0);
    QCOMPARE(QString::fromUtf8(parcel->GetFieldAsString("cs_name")), QStringLiteral("МСК-36, зона 1"));
    QCOMPARE(QString::fromUtf8(parcel->GetFieldAsString("kind")), QStringLiteral("Землепользование"));
    if (format == QLatin1String("KML")) {
        // In WGS 84: longitude and latitude of Voronezh oblast.
        OGREnvelope e;
        parcel->GetGeometryRef()->getEnvelope(&e);
        // Also shows that the axes are not swapped: with the latitude, above 50, as X, MaxX could
        // not be below 45.
        QVERIFY2(e.MinX > 35 && e.MaxX < 45 && e.MinY > 50 && e.MaxY < 56, qPrintable(QString::number(e.MinX)));
    }
}

void GisExportTest::shapefileKeepsCyrillicInCp1251()
{
    const QString folder = m_dir.filePath(QStringLiteral("cp1251"));
    GisExporter exporter(options(QStringLiteral("SHP"), folder, m_settings));
    QCOMPARE(exporter.run(m_plans), GisExporter::Outcome::Written);
    QFile cpg(QDir(folder).filePath(QStringLiteral("parcels_msk_36_zona_1.cpg")));
    QVERIFY(cpg.open(QIODevice::ReadOnly));
    QVERIFY(cpg.readAll().contains("1251"));
    QFile dbf(QDir(folder).filePath(QStringLiteral("parcels_msk_36_zona_1.dbf")));
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    // The raw bytes are searched, since GDAL would recode the text on reading and hide how it is
    // stored.
    const QByteArray bytes = dbf.readAll();
    // "Землепользование" in cp1251.
    const QByteArray cp1251 = QByteArray::fromHex("c7e5ecebe5efeeebfce7eee2e0ede8e5");
    QVERIFY(bytes.contains(cp1251));
    QVERIFY(!bytes.contains(QStringLiteral("Землепользование").toUtf8()));
    // Field names as written, none cut and none clashing.
    Dataset dataset = openVector(QDir(folder).filePath(QStringLiteral("parcels_msk_36_zona_1.shp")));
    OGRFeatureDefn *defn = dataset->GetLayer(0)->GetLayerDefn();
    QStringList names;
    for (int i = 0; i < defn->GetFieldCount(); ++i)
        names.append(QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()));
    // A DBF field name holds ten characters at most; area_inacc and permit_use take up all ten, so
    // a longer name here would be cut.
    QCOMPARE(names, (QStringList{"cad_num", "quarter", "kind", "area_decl", "area_inacc", "area_calc", "category",
                                 "permit_use", "address", "cad_cost", "status", "cs_name", "ext_date", "ext_num",
                                 "source", "contours", "valid", "problem"}));
}

void GisExportTest::mapInfoKeepsCentimetres_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("TAB") << "TAB";
    QTest::newRow("MIF") << "MIF";
}

void GisExportTest::mapInfoKeepsCentimetres()
{
    QFETCH(QString, format);
    // Coordinates with centimetres far from the origin, in an unmapped system:
    // the driver's default bounds would snap them by 15-30 mm.
    QByteArray plan = GisFixtures::oldPlan();
    // Moves the corner shared by the parcel and its part to X 480000.37, Y 2300000.03. The
    // replacements find their text because oldRing() writes two decimals.
    plan.replace("480000.00", "480000.37").replace("2300000.00", "2300000.03");
    const QString input = write(m_dir.filePath(QStringLiteral("cm/") + format + QStringLiteral(".xml")), plan);
    const QString folder = m_dir.filePath(QStringLiteral("cm/out-") + format);
    GisExporter exporter(options(format, folder, QString()));
    QCOMPARE(exporter.run(QStringList{input}), GisExporter::Outcome::Written);
    // With a single coordinate system in the export the layer has no suffix and is just "points";
    // with both plans it is points_msk_36_zona_1.
    Dataset dataset = openVector(QDir(folder).filePath(QStringLiteral("points.") + format.toLower()));
    QVERIFY(dataset);
    OGRLayer *points = dataset->GetLayer(0);
    bool found = false;
    while (std::unique_ptr<OGRFeature> f{points->GetNextFeature()}) {
        const OGRPoint *p = f->GetGeometryRef()->toPoint();
        // The plan's X is the northing, so it comes back as the Y of the point. The tolerance of 5
        // mm is below the smallest snap of 15 mm named above, and one vertex that fits is enough.
        if (std::abs(p->getX() - 2300000.03) < 0.005 && std::abs(p->getY() - 480000.37) < 0.005)
            found = true;
    }
    QVERIFY2(found, "a vertex lost its centimetres");
}

void GisExportTest::dxfHasLayersLabelsAndClosedPolylines()
{
    const QString path = m_dir.filePath(QStringLiteral("dxf/plan.dxf"));
    QDir().mkpath(QFileInfo(path).path());
    GisExporter::Options o = options(QStringLiteral("DXF"), path, m_settings);
    // Switches off the points that options() asks for, as only outlines and labels are looked at
    // here.
    o.points = false;
    GisExporter exporter(o);
    QCOMPARE(exporter.run(m_plans), GisExporter::Outcome::Written);
    // For a DXF the report goes to a CSV named after the drawing, while a GeoPackage keeps it as a
    // layer.
    QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("dxf/plan_report.csv"))));
    Dataset dataset = openVector(path);
    QVERIFY(dataset);
    // GDAL presents a DXF as one layer of entities; the drawing's own layer, the entity's classes
    // and the label text are fields of each feature.
    OGRLayer *entities = dataset->GetLayer(0);
    QMap<QString, int> polylines;
    QStringList labels;
    int closed = 0;
    while (std::unique_ptr<OGRFeature> f{entities->GetNextFeature()}) {
        const QString layer = QString::fromUtf8(f->GetFieldAsString("Layer"));
        const QString kind = QString::fromUtf8(f->GetFieldAsString("SubClasses"));
        if (kind.contains(QLatin1String("Text")))
            labels.append(layer + QLatin1Char(':') + QString::fromUtf8(f->GetFieldAsString("Text")));
        if (kind.contains(QLatin1String("Polyline"))) {
            ++polylines[layer];
            const OGRLineString *line = f->GetGeometryRef()->toLineString();
            if (line->get_IsClosed())
                ++closed;
        }
    }
    QVERIFY2(labels.contains(QStringLiteral("parcels_msk_36_zona_1:36:04:2517001:1")), qPrintable(labels.join(',')));
    QVERIFY(labels.contains(QStringLiteral("parcels_msk_50:50:01:0101001:7")));
    // The parcel's outer ring and its hole, each a polyline of its own.
    QCOMPARE(polylines.value(QStringLiteral("parcels_msk_36_zona_1")), 2);
    QCOMPARE(polylines.value(QStringLiteral("parcels_msk_50")), 2);
    QCOMPARE(polylines.value(QStringLiteral("constructions_msk_50_lines")), 1);
    // Takes in every layer with polylines, so a wrongly open ring in one not named above is caught
    // as well.
    int total = 0;
    for (const int n : polylines)
        total += n;
    QCOMPARE(closed, total - 1); // all but the open contour
}

void GisExportTest::systemsAreSetOnlyWhenMapped()
{
    // Without a mapping the layers have no system and KML writes nothing.
    const QString none = write(m_dir.filePath(QStringLiteral("sys/none.ini")), "[CoordSystems]\nМСК-99=EPSG:2494\n");
    // Only МСК-99 is mapped, which neither plan uses. KML needs longitude and latitude, which
    // cannot be worked out from an unknown system, so nothing is left to write and no empty file
    // may remain.
    GisExporter kml(options(QStringLiteral("KML"), m_dir.filePath(QStringLiteral("sys/out.kml")), none));
    QCOMPARE(kml.run(m_plans), GisExporter::Outcome::NothingWritten);
    QVERIFY(kml.report().count(GisReport::Kind::NoSystem) > 0);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("sys/out.kml"))));

    GisExporter gpkg(options(QStringLiteral("GPKG"), m_dir.filePath(QStringLiteral("sys/out.gpkg")), none));
    // A GeoPackage can hold plain coordinates, so here the same settings do not stop the export.
    QCOMPARE(gpkg.run(m_plans), GisExporter::Outcome::Written);
    Dataset unmapped = openVector(m_dir.filePath(QStringLiteral("sys/out.gpkg")));
    const OGRSpatialReference *undefined = unmapped->GetLayerByName("parcels_msk_50")->GetSpatialRef();
    // A layer without a system may come back with null or with a placeholder that is neither
    // projected nor geographic; both count as none.
    QVERIFY(!undefined || (!undefined->IsProjected() && !undefined->IsGeographic()));

    // Mapped by name, case, spaces and commas aside.
    GisExporter mapped(options(QStringLiteral("GPKG"), m_dir.filePath(QStringLiteral("sys/mapped.gpkg")), m_settings));
    QCOMPARE(mapped.run(m_plans), GisExporter::Outcome::Written);
    Dataset dataset = openVector(m_dir.filePath(QStringLiteral("sys/mapped.gpkg")));
    const OGRSpatialReference *srs = dataset->GetLayerByName("parcels_msk_50")->GetSpatialRef();
    QVERIFY(srs);
    // A null key asks for the code of the system as a whole, not of one of its parts.
    QCOMPARE(QString::fromLatin1(srs->GetAuthorityCode(nullptr)), QStringLiteral("2494"));
    QVERIFY(dataset->GetLayerByName("parcels_msk_36_zona_1")->GetSpatialRef());
    // A definition in a file named relative to the settings file.
    write(m_dir.filePath(QStringLiteral("sys/msk50.prj")),
          "+proj=tmerc +lat_0=0 +lon_0=38 +k=1 +x_0=1250000 +ellps=krass");
    // msk50.prj is given without a folder, so it is found only if it is looked up beside file.ini
    // rather than in the working directory.
    const QString byFile =
        write(m_dir.filePath(QStringLiteral("sys/file.ini")), "[CoordSystems]\n мск-50 = msk50.prj\n");
    GisExporter fromFile(options(QStringLiteral("GPKG"), m_dir.filePath(QStringLiteral("sys/file.gpkg")), byFile));
    QCOMPARE(fromFile.run(m_plans), GisExporter::Outcome::Written);
    Dataset fromFileSet = openVector(m_dir.filePath(QStringLiteral("sys/file.gpkg")));
    const OGRSpatialReference *fileSrs = fromFileSet->GetLayerByName("parcels_msk_50")->GetSpatialRef();
    QVERIFY2(fileSrs && fileSrs->IsProjected(), fileSrs ? fileSrs->GetName() : "no system");
    // The report beside the layers.
    OGRLayer *report = dataset->GetLayerByName("report");
    QVERIFY(report);
    // The building in the old plan has no coordinates and must be told of here instead of
    // vanishing.
    QStringList kinds = cadastralNumbersIn(report, "kind");
    QVERIFY(kinds.contains(QStringLiteral("Нет координат")));
}

void GisExportTest::areaAndQuarterChecksAreReported()
{
    // 9600 m² within the declared inaccuracy of 34 m² agrees; 9700 m² does not. The
    // part is moved 20 km north of its quarter.
    QByteArray plan = GisFixtures::oldPlan();
    plan.replace("<Area>9600</Area>", "<Area>9700</Area>");
    // The first call rebuilds the exact bytes of the part's ring, so the other rings, of side 20,
    // 100 and 300, stay put. The quarter's square ends at X 479900 + 300 = 480200, so the part
    // starts 500000 - 480200 = 19800 m away, the 19.8 km expected below.
    plan.replace(GisFixtures::oldRing(480000, 2300000, 10), GisFixtures::oldRing(500000, 2300000, 10));
    const QString input = write(m_dir.filePath(QStringLiteral("checks/plan.xml")), plan);
    const QString path = m_dir.filePath(QStringLiteral("checks/out.gpkg"));
    GisExporter exporter(options(QStringLiteral("GPKG"), path, m_settings));
    QCOMPARE(exporter.run(QStringList{input}), GisExporter::Outcome::Written);
    QStringList told;
    for (const GisReport::Entry &e : exporter.report().entries()) {
        // Other entries, such as the building without coordinates, would break the comparison of
        // the whole list.
        if (e.kind == GisReport::Kind::AreaMismatch || e.kind == GisReport::Kind::FarFromQuarter)
            told.append(e.object + QStringLiteral(": ") + e.detail);
    }
    QCOMPARE(told,
             (QStringList{QStringLiteral("36:04:2517001:1: вычислено 9600.00 м², указано 9700.00 м², допуск 34.00 м²"),
                          QStringLiteral("36:04:2517001:1/1: контур в 19.8 км от квартала 36:04:2517001")}));
    Dataset dataset = openVector(path);
    OGRLayer *parcels = dataset->GetLayerByName("parcels");
    std::unique_ptr<OGRFeature> parcel(parcels->GetNextFeature());
    QCOMPARE(QString::fromUtf8(parcel->GetFieldAsString("problem")),
             QStringLiteral("вычислено 9600.00 м², указано 9700.00 м², допуск 34.00 м²"));
    // NaN stands for no declared inaccuracy. The results fit one percent of the area with a floor
    // of 1 m²: 5000 gives 50, while 50 would give 0.5 and is raised to 1. A declared inaccuracy is
    // used as it is.
    QCOMPARE(GisExporter::areaTolerance(50, std::nan("")), 1.0);
    QCOMPARE(GisExporter::areaTolerance(5000, std::nan("")), 50.0);
    QCOMPARE(GisExporter::areaTolerance(5000, 12), 12.0);
}

void GisExportTest::existingTargetIsNeverOverwritten()
{
    const QString path = write(m_dir.filePath(QStringLiteral("exists/out.gpkg")), "precious");
    GisExporter exporter(options(QStringLiteral("GPKG"), path, m_settings));
    QCOMPARE(exporter.run(m_plans), GisExporter::Outcome::Failed);
    QVERIFY2(exporter.errorString().contains(QStringLiteral("не перезаписываются")),
             qPrintable(exporter.errorString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious"));
    // Closed before the run with overwrite below, as Windows does not let an open file be
    // replaced.
    file.close();

    const QString folder = m_dir.filePath(QStringLiteral("exists/shp"));
    // Just one file of the set is already there. The export must refuse before it writes the
    // others, or it would leave a mixed set in the folder.
    write(QDir(folder).filePath(QStringLiteral("parcels_msk_50.shp")), "mine");
    GisExporter shp(options(QStringLiteral("SHP"), folder, m_settings));
    QCOMPARE(shp.run(m_plans), GisExporter::Outcome::Failed);
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("parcels_msk_36_zona_1.shp"))));

    GisExporter::Options o = options(QStringLiteral("GPKG"), path, m_settings);
    o.overwrite = true;
    GisExporter again(o);
    QCOMPARE(again.run(m_plans), GisExporter::Outcome::Written);
    QVERIFY(openVector(path));
}

void GisExportTest::newestExtractWins()
{
    // The newer plan comes first, so an export that simply kept the last copy read would fail.
    const QStringList inputs = {
        write(m_dir.filePath(QStringLiteral("dup/a-2019.xml")), GisFixtures::oldPlan("2019-01-10")),
        write(m_dir.filePath(QStringLiteral("dup/b-2017.xml")), GisFixtures::oldPlan("2017-07-05")),
    };
    const QString path = m_dir.filePath(QStringLiteral("dup/out.gpkg"));
    GisExporter exporter(options(QStringLiteral("GPKG"), path, m_settings));
    QCOMPARE(exporter.run(inputs), GisExporter::Outcome::Written);
    // Both plans describe the same objects, so the older copies are duplicates; a minimum is asked
    // for, not an exact number.
    QVERIFY(exporter.report().count(GisReport::Kind::Duplicate) >= 3);
    Dataset dataset = openVector(path);
    OGRLayer *parcels = dataset->GetLayerByName("parcels");
    QVERIFY(parcels);
    QCOMPARE(parcels->GetFeatureCount(), GIntBig(1));
    std::unique_ptr<OGRFeature> f(parcels->GetNextFeature());
    QCOMPARE(QString::fromUtf8(f->GetFieldAsString("ext_date")), QStringLiteral("2019-01-10"));
    QCOMPARE(QString::fromUtf8(f->GetFieldAsString("source")), QStringLiteral("a-2019.xml"));

    GisExporter::Options all =
        options(QStringLiteral("GPKG"), m_dir.filePath(QStringLiteral("dup/all.gpkg")), m_settings);
    all.newestOnly = false;
    GisExporter both(all);
    QCOMPARE(both.run(inputs), GisExporter::Outcome::Written);
    // The temporary dataset lives until the end of the whole expression, so the layer taken from
    // it is still valid when it is counted.
    QCOMPARE(openVector(all.target)->GetLayerByName("parcels")->GetFeatureCount(), GIntBig(2));
}

// Exports a folder in which four inputs cannot be used (broken, empty, room and bomb) and two can,
// the plan and the nested delivery. The bad ones must be listed while the good ones are written.
void GisExportTest::hostileInputsAreListedNotFatal()
{
    const QString folder = m_dir.filePath(QStringLiteral("hostile"));
    write(QDir(folder).filePath(QStringLiteral("broken.xml")), "<KPT><Parcel>");
    write(QDir(folder).filePath(QStringLiteral("empty.xml")), "");
    write(QDir(folder).filePath(QStringLiteral("room.xml")), "<extract_about_property_room/>");
    QVERIFY(ZipFixture::write(QDir(folder).filePath(QStringLiteral("bomb.zip")),
                              {ZipFixture::file("huge.xml", QByteArray(64 * 1024 * 1024, ' '))}));
    // Written outside the hostile folder, since that whole folder is the input and the archive
    // would be read a second time on its own.
    const QString inner = m_dir.filePath(QStringLiteral("inner.zip"));
    QVERIFY(ZipFixture::write(inner, {ZipFixture::file("plan.xml", GisFixtures::newPlan())}));
    QVERIFY(ZipFixture::write(QDir(folder).filePath(QStringLiteral("delivery.zip")),
                              {ZipFixture::file("inner.zip", readAll(inner))}));
    // A ring of two points and a self-intersecting contour in an otherwise good plan.
    QByteArray plan = GisFixtures::oldPlan();
    // "</Parcels>" occurs once, as the list of parts ends with "</SubParcels>", so the two parcels
    // are added one time. Parcel :5 has two distinct points and then the first again. In parcel :6
    // the first and third sides cross at X 480005, Y 2300005.
    plan.replace("</Parcels>", "<Parcel CadastralNumber=\"36:04:2517001:5\"><EntitySpatial EntSys=\"ID1\">"
                               "<ns3:SpatialElement><ns3:SpelementUnit><ns3:Ordinate X=\"1\" Y=\"1\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"2\" Y=\"2\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"1\" Y=\"1\"/>"
                               "</ns3:SpelementUnit></ns3:SpatialElement></EntitySpatial></Parcel>"
                               "<Parcel CadastralNumber=\"36:04:2517001:6\"><EntitySpatial EntSys=\"ID1\">"
                               "<ns3:SpatialElement><ns3:SpelementUnit><ns3:Ordinate X=\"480000\" Y=\"2300000\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"480010\" Y=\"2300010\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"480010\" Y=\"2300000\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"480000\" Y=\"2300010\"/>"
                               "</ns3:SpelementUnit><ns3:SpelementUnit><ns3:Ordinate X=\"480000\" Y=\"2300000\"/>"
                               "</ns3:SpelementUnit></ns3:SpatialElement></EntitySpatial></Parcel></Parcels>");
    write(QDir(folder).filePath(QStringLiteral("plan.xml")), plan);

    const QString path = m_dir.filePath(QStringLiteral("hostile.gpkg"));
    GisExporter exporter(options(QStringLiteral("GPKG"), path, m_settings));
    QCOMPARE(exporter.run(QStringList{folder}), GisExporter::Outcome::Written);
    const GisReport &report = exporter.report();
    QStringList unreadable;
    for (const GisReport::Entry &e : report.entries()) {
        if (e.kind == GisReport::Kind::Unreadable)
            unreadable.append(e.file + QStringLiteral(": ") + e.detail);
    }
    const QString told = unreadable.join(QLatin1Char('\n'));
    QCOMPARE(report.filesFailed(), 4);
    QVERIFY2(told.contains(QStringLiteral("hostile/broken.xml: ошибка XML")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("hostile/empty.xml: файл пуст")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("hostile/room.xml: в выписке «extract_about_property_room» нет объектов")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("hostile/bomb.zip")), qPrintable(told));
    QCOMPARE(report.filesRead(), 2);
    // One for each parcel added above; the plan they are in still counts as read.
    QCOMPARE(report.count(GisReport::Kind::BadGeometry), 2);
    Dataset dataset = openVector(path);
    // The plan inside the ZIP inside the ZIP.
    QStringList sources = cadastralNumbersIn(dataset->GetLayerByName("parcels_msk_50"), "source");
    // The source leads from the given folder through both archives to the file.
    QCOMPARE(sources, QStringList{QStringLiteral("hostile/delivery.zip/inner.zip/plan.xml")});
    OGRLayer *parcels = dataset->GetLayerByName("parcels_msk_36_zona_1");
    // Narrows the layer so that the next feature is the crossing parcel. It is written with valid
    // = 0 rather than dropped.
    parcels->SetAttributeFilter("cad_num = '36:04:2517001:6'");
    std::unique_ptr<OGRFeature> invalid(parcels->GetNextFeature());
    QVERIFY(invalid);
    QCOMPARE(invalid->GetFieldAsInteger("valid"), 0);
}

// The exit status is 0 when every input was read, 1 when something was written but an input
// failed, and 2 when nothing was written, be it for want of readable input, an existing target or
// an unknown format.
void GisExportTest::commandExitStatus()
{
    const QString tool = QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-gis");
    const QString out = m_dir.filePath(QStringLiteral("cmd"));
    QDir().mkpath(out);
    ToolRun run =
        ToolRun::run(tool, {"-f", "gpkg", "-o", out + "/a.gpkg", "--settings", m_settings, m_plans[0], m_plans[1]});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("Прочитано файлов: 2, не прочитано: 0.")), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("parcels_msk_50: 1")));

    const QString broken = write(m_dir.filePath(QStringLiteral("cmd/broken.xml")), "<x");
    run = ToolRun::run(tool, {"-o", out + "/b.gpkg", m_plans[0], broken});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("broken.xml: ошибка XML")), qPrintable(run.err));

    run = ToolRun::run(tool, {"-o", out + "/c.gpkg", broken});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Ничего не записано")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out + "/c.gpkg"));

    // a.gpkg is there from the first run, so the order of the runs matters.
    run = ToolRun::run(tool, {"-o", out + "/a.gpkg", m_plans[0]});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("не перезаписываются")), qPrintable(run.err));

    run = ToolRun::run(tool, {"-f", "XLS", "-o", out + "/d", m_plans[0]});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Неизвестный формат «XLS»")), qPrintable(run.err));
}

// Runs under a QCoreApplication, so no display is needed. The moc file is included after it
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(GisExportTest)
#include "tst_gisexport.moc"
