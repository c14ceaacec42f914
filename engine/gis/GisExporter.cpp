/*
 * Exports the objects of many extracts to GIS layers. All sources are first read into m_features,
 * older duplicates are dropped if asked, and only then does write group the features by coordinate
 * system, prepare the writer and send them through writeFeature. Faults of single files or objects
 * go to m_report and the run continues, while faults that end it put their text in m_error. The
 * progress callback can cancel between sources and between batches of features; reading takes the
 * first 60 percent.
 */
#include "engine/gis/GisExporter.h"

#include "engine/gis/CoordSystemTable.h"
#include "engine/gis/ExtractGeometryReader.h"
#include "engine/gis/FeatureGeometry.h"
#include "engine/gis/GisWriter.h"
#include "engine/archive/ZipXmlReader.h"
#include "core/ExtractFile.h"
#include "core/ExtractSources.h"
#include "core/RegularFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRectF>
#include <QSet>

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>

using Gis::Feature;
using Gis::Layer;

namespace {

constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;
// A contour farther than this from its quarter is reported.
constexpr double farFromQuarterMetres = 10000;

// Bounding box that starts inside out, with infinite minimums above the maximums, so the first
// added point sets all four sides and isEmpty() can tell that nothing was added.
struct Extent
{
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    bool isEmpty() const { return minX > maxX; }
    void add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    QRectF toRect() const { return QRectF(QPointF(minX, minY), QPointF(maxX, maxY)); }
    static Extent of(const QRectF &r)
    {
        Extent e;
        e.add(r.left(), r.top());
        e.add(r.right(), r.bottom());
        return e;
    }
    // Gap between two boxes, zero where they touch or overlap. With x ranges 0..10 and 13..20 and
    // y ranges 0..5 and 9..12, dx is 3, dy is 4 and the result is 5.
    double distanceTo(const Extent &o) const
    {
        const double dx = std::max({0.0, o.minX - maxX, minX - o.maxX});
        const double dy = std::max({0.0, o.minY - maxY, minY - o.maxY});
        return std::hypot(dx, dy);
    }
};

// In the output's order: x is the easting.
Extent extentOf(const Feature &f)
{
    // The radius widens the box around a circle's centre, the only vertex position it has.
    // Northing 100, easting 200 and radius 5 give x 195..205 and y 95..105.
    Extent e;
    for (const Gis::Contour &c : f.contours) {
        for (const Gis::Ring &r : c.rings) {
            for (const Gis::Vertex &v : r.vertices)
                e.add(v.y - r.radius, v.x - r.radius), e.add(v.y + r.radius, v.x + r.radius);
        }
    }
    return e;
}

// A layer-name suffix for a coordinate system: "МСК-45, зона 2" -> "msk_45_zona_2".
QString systemSuffix(const QString &system)
{
    // Indexed by the distance from U+0430, so the order must follow Unicode. The two empty strings
    // drop the hard and soft signs; U+0451 lies outside the range and is handled separately.
    static const char *const letters[] = {"a",  "b",  "v",  "g",   "d", "e", "zh", "z", "i",  "y", "k",
                                          "l",  "m",  "n",  "o",   "p", "r", "s",  "t", "u",  "f", "h",
                                          "ts", "ch", "sh", "sch", "",  "y", "",   "e", "yu", "ya"};
    QString out;
    for (const QChar c : system.toLower()) {
        const ushort u = c.unicode();
        if (u >= 0x0430 && u <= 0x044F)
            out += QLatin1String(letters[u - 0x0430]);
        else if (u == 0x0451)
            out += QLatin1Char('e');
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
        else if (!out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    // Separators at the ends go, since the caller adds its own leading underscore. Runs inside
    // were already collapsed to one.
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    while (out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    // The cut to 30 characters can make two long names equal, which write resolves by numbering.
    return out.isEmpty() ? QStringLiteral("no_cs") : out.left(30);
}

// A system known only by its name: a local one named after it, in metres, so
// that the layer says which it is and nothing is guessed.
std::shared_ptr<OGRSpatialReference> localSystem(const QString &name)
{
    auto srs = std::make_shared<OGRSpatialReference>();
    srs->SetLocalCS(name.toUtf8().constData());
    srs->SetLinearUnits(SRS_UL_METER, 1.0);
    return srs;
}

// Label for report lines; objects without a cadastral number go by their layer's title.
QString objectName(const Feature &f)
{
    return f.cadastralNumber.isEmpty() ? Gis::layerTitle(f.layer) : f.cadastralNumber;
}

QString squareMetres(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QVector<GisExporter::Source> GisExporter::sources(const QStringList &paths)
{
    return ExtractSources::expand(paths);
}

GisExporter::GisExporter(Options options) : m_options(std::move(options))
{
    // An empty path means the default settings file, so write can load m_options.settingsFile
    // without a check.
    if (m_options.settingsFile.isEmpty())
        m_options.settingsFile = CoordSystemTable::defaultSettingsFile();
}

// The extract's own inaccuracy wins when it is finite and positive. Otherwise the tolerance is 1%
// of the declared area but at least 1 m²: 600 m² allows 6, while 50 m² allows 1 rather than 0.5.
double GisExporter::areaTolerance(double declared, double inaccuracy)
{
    if (std::isfinite(inaccuracy) && inaccuracy > 0)
        return inaccuracy;
    return std::max(1.0, 0.01 * std::abs(declared));
}

// False means the user cancelled. Without a callback the run can't be cancelled.
bool GisExporter::progress(int percent)
{
    return !m_progress || m_progress(percent);
}

GisExporter::Outcome GisExporter::run(const QStringList &paths)
{
    return run(sources(paths));
}

GisExporter::Outcome GisExporter::run(const QVector<Source> &list)
{
    if (!readSources(list))
        return Outcome::Cancelled;
    // Must wait until every source is read, as the newest extract of an object may come from the
    // last one.
    if (m_options.newestOnly)
        dropDuplicates();
    return write();
}

bool GisExporter::readSources(const QVector<Source> &list)
{
    for (int i = 0; i < list.size(); ++i) {
        readFile(list[i]);
        // Three sources report 20, 40 and 60 percent. Cancelling here needs no clean-up, because
        // the writer doesn't exist yet.
        if (!progress(int(60LL * (i + 1) / list.size())))
            return false;
    }
    return true;
}

void GisExporter::readFile(const Source &source)
{
    if (!ExtractFile::hasZipExtension(source.path)) {
        QString problem;
        // The same size limit applies to a plain file here and to each archive entry below.
        const std::optional<QByteArray> data = RegularFileReader::readFile(source.path, maxFileBytes, &problem);
        if (!data)
            m_report.add(GisReport::Kind::Unreadable, source.name, QString(), problem);
        else
            readData(*data, source.name);
        return;
    }
    ZipXmlReader reader;
    reader.setMaxEntryBytes(maxFileBytes);
    // readData reports its own failures, so the callback returns true whatever an entry held. The
    // archive's name is put before the entry's path to keep report lines traceable.
    const bool read = reader.read(source.path, [&](const ZipXmlReader::Item &item) {
        readData(item.data, source.name + QLatin1Char('/') + item.path);
        return true;
    });
    if (!read) {
        m_report.add(GisReport::Kind::Unreadable, source.name, QString(), reader.errorString());
        return;
    }
    // Skipped entries are reported even though the archive as a whole was read.
    for (const QString &skipped : reader.skipped())
        m_report.add(GisReport::Kind::Unreadable, source.name, QString(), skipped);
    if (!reader.sawXml())
        m_report.add(GisReport::Kind::Unreadable, source.name, QString(),
                     QStringLiteral("в архиве нет выписок (файлов XML)"));
}

void GisExporter::readData(const QByteArray &data, const QString &name)
{
    ExtractGeometryReader::Result result = ExtractGeometryReader::read(data, name);
    if (!result.error.isEmpty()) {
        m_report.add(GisReport::Kind::Unreadable, name, QString(), result.error);
        return;
    }
    if (result.features.isEmpty()) {
        m_report.add(
            GisReport::Kind::Unreadable, name, QString(),
            QStringLiteral("в выписке «%1» нет объектов, которые можно нанести на карту").arg(result.rootName));
        return;
    }
    // Only a file that gave at least one feature counts as read; the two exits above leave just a
    // report line.
    m_report.fileRead();
    for (Feature &f : result.features)
        m_features.append(std::move(f));
}

// Keeps one feature per layer and cadastral number, the one with the latest extract date. kept
// maps each key to the index of the current winner, and losers are only marked until the end so
// that those indexes stay valid.
void GisExporter::dropDuplicates()
{
    QHash<QString, int> kept;
    QVector<bool> dropped(m_features.size(), false);
    for (int i = 0; i < m_features.size(); ++i) {
        const Feature &f = m_features[i];
        // Objects without a number can't be matched, so all of them stay.
        if (f.cadastralNumber.isEmpty())
            continue;
        // The layer is part of the key: the same number in two layers is two objects.
        const QString key = QString::number(int(f.layer)) + QLatin1Char('|') + f.cadastralNumber;
        const auto found = kept.constFind(key);
        if (found == kept.cend()) {
            kept.insert(key, i);
            continue;
        }
        const Feature &other = m_features[found.value()];
        // This compares text, so it follows time only for dates written year first. On equal dates
        // the feature read earlier stays.
        const bool newer = f.extractDate > other.extractDate;
        const int loser = newer ? found.value() : i;
        const int winner = newer ? i : found.value();
        dropped[loser] = true;
        // Later duplicates must meet the current winner. With dates 2020, 2022 and 2021, the
        // second replaces the first and the third then loses to the second.
        if (newer)
            kept.insert(key, i);
        // Reported before the features are moved below, while both sources and dates are still in
        // place.
        m_report.add(
            GisReport::Kind::Duplicate, m_features[loser].source, f.cadastralNumber,
            QStringLiteral("выписка от %1; взята %2 от %3")
                .arg(m_features[loser].extractDate, m_features[winner].source, m_features[winner].extractDate));
    }
    QVector<Feature> rest;
    rest.reserve(m_features.size());
    for (int i = 0; i < m_features.size(); ++i) {
        if (!dropped[i])
            rest.append(std::move(m_features[i]));
    }
    m_features = std::move(rest);
}

// Settles systems, groups and layer names before anything is written, then runs the passes. After
// prepare succeeds, each exit other than success discards the writer.
GisExporter::Outcome GisExporter::write()
{
    CoordSystemTable systems;
    if (!systems.load(m_options.settingsFile)) {
        m_error = systems.errorString();
        return Outcome::Failed;
    }
    const bool kml = m_options.format.kind == GisFormat::Kml;
    // Systems in the order met; the layer sets they make.
    QStringList systemNames;
    for (Feature &f : m_features) {
        // Features without contours are reported once and left out of every later step, so they
        // can't create a system, a group or a layer.
        if (f.contours.isEmpty()) {
            m_report.add(GisReport::Kind::NoCoordinates, f.source, objectName(f), Gis::layerTitle(f.layer));
            continue;
        }
        if (!systemNames.contains(f.system))
            systemNames.append(f.system);
    }
    // A single system needs no suffix, so splitting takes effect only from two systems on.
    const bool split = m_options.splitBySystem && systemNames.size() > 1;
    struct Group
    {
        QString suffix;
        std::shared_ptr<OGRSpatialReference> srs;
        // srs is the user's definition, not a local system named after the extract's name.
        bool known = false;
        Extent extent;
        QSet<int> layers;
    };
    // When split, a group's index equals its system's index in systemNames; groupOf relies on
    // this.
    QVector<Group> groups(split ? systemNames.size() : 1);
    QSet<QString> suffixes;
    for (int g = 0; g < groups.size(); ++g) {
        if (split) {
            QString suffix = QLatin1Char('_') + systemSuffix(systemNames[g]);
            // Different names can transliterate to the same suffix. If "_msk_45" is taken, the
            // next one becomes "_msk_45_2", then "_msk_45_3".
            for (int n = 2; suffixes.contains(suffix); ++n)
                suffix = QLatin1Char('_') + systemSuffix(systemNames[g]) + QLatin1Char('_') + QString::number(n);
            suffixes.insert(suffix);
            groups[g].suffix = suffix;
        }
        // An unsplit group that mixes several systems gets no srs, since none would be true of all
        // its features. The test also keeps systemNames[0] from being read when the list is empty.
        if (split || systemNames.size() == 1) {
            QString problem;
            groups[g].srs = systems.find(systemNames[g], &problem);
            if (!problem.isEmpty())
                m_report.add(GisReport::Kind::NoSystem, QString(), systemNames[g], problem);
            // Only a system found in the settings counts as known and may be converted to WGS 84.
            // A local one merely labels the layer, and PostGIS output doesn't get even that.
            if (groups[g].srs)
                groups[g].known = true;
            else if (!systemNames[g].isEmpty() && m_options.format.kind != GisFormat::PostGis)
                groups[g].srs = localSystem(systemNames[g]);
        }
    }
    // Call this only for features with contours: the systems of others weren't collected, and
    // indexOf would give -1 when split.
    const auto groupOf = [&](const Feature &f) { return split ? int(systemNames.indexOf(f.system)) : 0; };
    m_quarters.clear();
    for (const Feature &f : std::as_const(m_features)) {
        if (f.contours.isEmpty())
            continue;
        Group &group = groups[groupOf(f)];
        group.extent.add(extentOf(f).minX, extentOf(f).minY);
        group.extent.add(extentOf(f).maxX, extentOf(f).maxY);
        group.layers.insert(int(f.layer));
        // Quarter extents are gathered before writing because writeFeature measures other objects
        // against them, whatever order they were read in.
        if (f.layer == Layer::Quarters && !f.cadastralNumber.isEmpty())
            m_quarters.insert(f.cadastralNumber, extentOf(f).toRect());
    }
    QStringList layerNames;
    for (const Group &group : std::as_const(groups)) {
        // Both the plain and the "_lines" name are listed, as it isn't known until the geometry is
        // built which of them an object needs. The names must match those writeFeature forms, so
        // change them together.
        for (const int layer : group.layers) {
            const QString name = Gis::layerName(Layer(layer)) + group.suffix;
            layerNames << name << name + QStringLiteral("_lines");
        }
        if (m_options.points)
            layerNames << Gis::layerName(Layer::Points) + group.suffix;
    }
    GisWriter writer(m_options.format, m_options.target, m_options.overwrite);
    if (!writer.prepare(layerNames, &m_error))
        return Outcome::Failed;
    // Layers in a steady order: by set, then by kind.
    QVector<int> order;
    for (int i = 0; i < m_features.size(); ++i) {
        if (!m_features[i].contours.isEmpty())
            order.append(i);
    }
    // Sorts indexes, not features, and stays stable, so objects of one layer keep the order in
    // which they were read.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int ga = groupOf(m_features[a]), gb = groupOf(m_features[b]);
        return ga != gb ? ga < gb : int(m_features[a].layer) < int(m_features[b].layer);
    });
    const auto fail = [&](const QString &error) {
        m_error = error;
        writer.discard();
        return Outcome::Failed;
    };
    // The KML writer takes a layer's features only one layer after another.
    const QVector<int> passes =
        kml ? QVector<int>{AreasPass, LinesPass, PointsPass} : QVector<int>{AreasPass | LinesPass | PointsPass};
    for (const int pass : passes) {
        // The areas bit is set in exactly one pass for either format, so what is reported under
        // this flag appears once even though KML goes over the features three times.
        const bool first = pass & AreasPass;
        for (int k = 0; k < order.size(); ++k) {
            // The callback is asked once per 512 features. With 1024 features the values are 60
            // and 79; the full 100 comes only after finishing.
            if (k % 512 == 0 && !progress(60 + int(38LL * k / std::max(1, int(order.size()))))) {
                writer.discard();
                return Outcome::Cancelled;
            }
            const Feature &f = m_features[order[k]];
            const Group &group = groups[groupOf(f)];
            // Without a known system there is no way to WGS 84, so KML leaves the object out
            // instead of writing wrong positions.
            if (kml && !group.known) {
                if (first)
                    m_report.add(GisReport::Kind::NoSystem, f.source, objectName(f),
                                 QStringLiteral("система координат «%1» не задана в разделе [CoordSystems] настроек, "
                                                "а KML пишется только в WGS 84")
                                     .arg(f.system));
                continue;
            }
            LayerSet set;
            set.suffix = group.suffix;
            set.system = group.srs.get();
            set.toWgs84 = group.known && (kml || m_options.toWgs84);
            // The extent of the whole group, not of this feature, in the axis order and system of
            // the source coordinates.
            set.bounds = {group.extent.minX, group.extent.minY, group.extent.maxX, group.extent.maxY};
            if (!writeFeature(writer, f, pass, set))
                return fail(m_error);
        }
    }
    // Features may exist and still all be skipped for lack of usable geometry, hence the two
    // messages below.
    if (m_report.written() == 0) {
        writer.discard();
        m_error = m_features.isEmpty()
                      ? QStringLiteral("Ничего не записано: в выписках нет объектов.")
                      : QStringLiteral("Ничего не записано: ни у одного объекта нет пригодных координат.");
        return Outcome::NothingWritten;
    }
    // The report goes through the writer, so it must be written before finish. If it fails, finish
    // isn't called.
    if (!writer.writeReport(m_report, &m_error) || !writer.finish(&m_error))
        return fail(m_error);
    m_reportLocation = writer.reportLocation();
    // The answer is ignored: the output is complete, and it is too late to cancel.
    progress(100);
    return Outcome::Written;
}

// Writes the parts of one feature that belong to the given pass. True also covers a feature with
// nothing to write; false means the writer failed, with the reason in m_error, and ends the run.
// The geometry and its checks are redone in each pass, but reported only in the first.
bool GisExporter::writeFeature(GisWriter &writer, const Feature &f, int pass, const LayerSet &set)
{
    const bool first = pass & AreasPass;
    const FeatureGeometry geometry = FeatureGeometry::build(f);
    if (first) {
        for (const QString &problem : geometry.problems)
            m_report.add(GisReport::Kind::BadGeometry, f.source, objectName(f), problem);
        // Covers contours that hold no rings, for which build notes no problem.
        if (geometry.isEmpty() && geometry.problems.isEmpty())
            m_report.add(GisReport::Kind::BadGeometry, f.source, objectName(f), QStringLiteral("нет контуров"));
    }
    if (geometry.isEmpty())
        return true;
    // Collected in every pass, unlike the report lines, because the text is also stored with each
    // object written, including lines in a later KML pass.
    QStringList problems = geometry.problems;
    // Only parcels and their parts are checked, and only if closed contours exist and the extract
    // states a usable area.
    if ((f.layer == Layer::Parcels || f.layer == Layer::ParcelParts) && geometry.polygons
        && std::isfinite(f.declaredArea) && f.declaredArea > 0) {
        const double tolerance = areaTolerance(f.declaredArea, f.areaInaccuracy);
        if (std::abs(geometry.area - f.declaredArea) > tolerance) {
            const QString detail =
                QStringLiteral("вычислено %1 м², указано %2 м², допуск %3 м²")
                    .arg(squareMetres(geometry.area), squareMetres(f.declaredArea), squareMetres(tolerance));
            if (first)
                m_report.add(GisReport::Kind::AreaMismatch, f.source, objectName(f), detail);
            problems.append(detail);
        }
    }
    if (f.layer != Layer::Quarters && m_quarters.contains(f.quarter)) {
        // Measures between bounding boxes, so the true gap between the outlines may be larger. A
        // distance of 12345 m is shown as 12.3 km.
        const double distance = extentOf(f).distanceTo(Extent::of(m_quarters.value(f.quarter)));
        if (distance > farFromQuarterMetres) {
            const QString detail = QStringLiteral("контур в %1 км от квартала %2")
                                       .arg(QString::number(distance / 1000, 'f', 1), f.quarter);
            if (first)
                m_report.add(GisReport::Kind::FarFromQuarter, f.source, objectName(f), detail);
            problems.append(detail);
        }
    }
    // One spec serves all layers of this feature. The system, conversion and bounds stay, while
    // name, fields and geometry type are set anew for each layer.
    GisWriter::LayerSpec spec;
    spec.system = set.system;
    spec.toWgs84 = set.toWgs84;
    std::copy(set.bounds.begin(), set.bounds.end(), spec.bounds);
    const QString base = Gis::layerName(f.layer) + set.suffix;
    const QString problem = problems.join(QStringLiteral("; "));
    if (geometry.point) {
        // Survey points are written along with the areas. Returning here also keeps them out of
        // the general points layer.
        if (!first)
            return true;
        spec.name = base;
        spec.fields = GisWriter::Fields::SurveyPoints;
        spec.geometryType = wkbPoint;
        GisWriter::Layer *layer = writer.layer(spec, &m_error);
        // The chain of front() calls holds because build makes a point only from this same vertex.
        if (!layer || !writer.writePoint(layer, f, f.contours.front().rings.front().vertices.front(), &m_error))
            return false;
        m_report.countWritten(spec.name);
        return true;
    }
    // A feature with both closed and open contours gives two records in two layers, each counted
    // separately and each with the same problem text.
    for (const bool polygons : {true, false}) {
        if ((polygons ? !geometry.polygons : !geometry.lines) || !(pass & (polygons ? AreasPass : LinesPass)))
            continue;
        spec.name = polygons ? base : base + QStringLiteral("_lines");
        spec.fields = GisWriter::Fields::Object;
        spec.geometryType = polygons ? wkbMultiPolygon : wkbMultiLineString;
        GisWriter::Layer *layer = writer.layer(spec, &m_error);
        if (!layer || !writer.writeObject(layer, f, geometry, polygons, problem, &m_error))
            return false;
        m_report.countWritten(spec.name);
    }
    // Quarters never contribute to the points layer, even when it was asked for.
    if (!m_options.points || f.layer == Layer::Quarters || !(pass & PointsPass))
        return true;
    spec.name = Gis::layerName(Layer::Points) + set.suffix;
    spec.fields = GisWriter::Fields::Points;
    spec.geometryType = wkbPoint;
    GisWriter::Layer *layer = writer.layer(spec, &m_error);
    if (!layer)
        return false;
    for (const Gis::Contour &c : f.contours) {
        for (const Gis::Ring &r : c.rings) {
            // The ring A, B, C, A gives points A, B and C. The comparison is exact, without the
            // tolerance used for geometry, and v > 0 keeps the vertex of a one-point ring, such as
            // a circle's centre.
            for (int v = 0; v < r.vertices.size(); ++v) {
                const Gis::Vertex &vertex = r.vertices[v];
                // The closing vertex repeats the first.
                if (v > 0 && v == r.vertices.size() - 1 && vertex.x == r.vertices.front().x
                    && vertex.y == r.vertices.front().y)
                    continue;
                if (!writer.writePoint(layer, f, vertex, &m_error))
                    return false;
                m_report.countWritten(spec.name);
            }
        }
    }
    return true;
}
