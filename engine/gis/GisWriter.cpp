/*
 * Writes objects, points and the report through GDAL in the chosen format. prepare() comes first:
 * it checks what already exists at the target, clears it if allowed, and opens the one shared
 * dataset or makes the folder in which layer() opens a dataset per layer. The layers that layer()
 * returns go to writeObject() and writePoint(); writeReport() follows them, and finish() commits
 * and closes. discard() instead removes what the lists of created files and tables name.
 * m_inTransaction tells whether a transaction is open, and it is committed before another layer is
 * created in the shared dataset.
 */
#include "engine/gis/GisWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <mutex>

// One named output layer as the write methods take it. The dataset and the OGR layer are borrowed:
// GisWriter closes the dataset. An empty transform means that coordinates are written as they
// come.
class GisWriter::Layer
{
public:
    QString name;
    Fields fields = Fields::Object;
    GDALDataset *dataset = nullptr;
    OGRLayer *ogr = nullptr;
    std::unique_ptr<OGRCoordinateTransformation> transform;
};

namespace {

struct FieldSpec
{
    const char *name;
    OGRFieldType type;
};

// Every name fits a dBase field (ten characters), so that a Shapefile keeps them.
const FieldSpec objectFields[] = {
    {"cad_num", OFTString},  {"quarter", OFTString}, {"kind", OFTString},     {"area_decl", OFTReal},
    {"area_inacc", OFTReal}, {"area_calc", OFTReal}, {"category", OFTString}, {"permit_use", OFTString},
    {"address", OFTString},  {"cad_cost", OFTReal},  {"status", OFTString},   {"cs_name", OFTString},
    {"ext_date", OFTString}, {"ext_num", OFTString}, {"source", OFTString},   {"contours", OFTInteger},
    {"valid", OFTInteger},   {"problem", OFTString},
};
// Here x is the northing and y the easting, as in the extract, not the x and y of the map
// geometry.
const FieldSpec pointFields[] = {
    {"point_num", OFTString}, {"x", OFTReal},         {"y", OFTReal},        {"accuracy", OFTReal},
    {"object", OFTString},    {"cs_name", OFTString}, {"source", OFTString},
};
const FieldSpec surveyFields[] = {
    {"point_num", OFTString}, {"name", OFTString},    {"klass", OFTString},  {"x", OFTReal},
    {"y", OFTReal},           {"cs_name", OFTString}, {"source", OFTString},
};
const FieldSpec reportFields[] = {
    {"kind", OFTString},
    {"file", OFTString},
    {"object", OFTString},
    {"detail", OFTString},
};

// The array's length is deduced, so a field added to a table above needs no change here. Stops at
// the first field that the driver refuses.
template<size_t N> bool createFields(OGRLayer *layer, const FieldSpec (&fields)[N], bool wideStrings)
{
    for (const FieldSpec &spec : fields) {
        OGRFieldDefn field(spec.name, spec.type);
        // 254 is the longest text field that dBase allows.
        if (spec.type == OFTString && wideStrings)
            field.SetWidth(254);
        if (layer->CreateField(&field) != OGRERR_NONE)
            return false;
    }
    return true;
}

QString gdalMessage()
{
    // Starts with a line break so that callers can append it to their own sentence; empty when
    // GDAL has no message. GDAL keeps the last message until it is reset, hence the
    // CPLErrorReset() calls before steps that may fail.
    const QString message = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    return message.isEmpty() ? QString() : QStringLiteral("\n") + message;
}

void registerDrivers()
{
    // Driver registration and the options below hold for the whole process, so they are set once,
    // even if several threads create writers.
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // Messages go to the caller, not to standard error.
        CPLSetErrorHandler(CPLQuietErrorHandler);
        // Makes the PostgreSQL driver load rows with COPY, which is much faster than an INSERT per
        // row.
        CPLSetConfigOption("PG_USE_COPY", "YES");
    });
}

void setText(OGRFeature &feature, const char *field, const QString &value)
{
    // An empty text leaves the field unset, so "not stated" does not become an empty string.
    if (!value.isEmpty())
        feature.SetField(field, value.toUtf8().constData());
}

void setNumber(OGRFeature &feature, const char *field, double value)
{
    // Skips NaN, which Gis::Feature uses for numbers that the extract does not give.
    if (std::isfinite(value))
        feature.SetField(field, value);
}

} // namespace

// The DXF option is set for the current thread only, so the writer has to be used on the thread
// that constructs it. A PostGIS target may come without the "PG:" by which GDAL knows a connection
// string.
GisWriter::GisWriter(GisFormat format, QString target, bool overwrite)
    : m_format(format), m_target(std::move(target)), m_overwrite(overwrite)
{
    registerDrivers();
    // Closed polylines, not hatches: what a drawing needs from a contour.
    if (m_format.kind == GisFormat::Dxf)
        CPLSetThreadLocalConfigOption("DXF_WRITE_HATCH", "NO");
    if (m_format.kind == GisFormat::PostGis && !m_target.startsWith(QLatin1String("PG:"), Qt::CaseInsensitive))
        m_target.prepend(QStringLiteral("PG:"));
}

// Closes what is still open but removes nothing; that is left to discard(). After finish() or
// discard() there is nothing left to close.
GisWriter::~GisWriter()
{
    for (GDALDataset *d : m_ownDatasets)
        GDALClose(d);
    if (m_dataset)
        GDALClose(m_dataset);
}

// For folder formats only: layer "parcels" as a Shapefile in folder "out" gives "out/parcels.shp".
QString GisWriter::pathOf(const QString &layerName) const
{
    return QDir(m_target).filePath(layerName + m_format.extension());
}

QString GisWriter::reportCsvPath() const
{
    if (m_format.isFolder())
        return QDir(m_target).filePath(QStringLiteral("report.csv"));
    const QFileInfo info(m_target);
    // completeBaseName() cuts only the last extension: "out/plan.v2.dxf" gives
    // "out/plan.v2_report.csv".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_report.csv"));
}

// Must run before layer(). layerNames has to hold every layer to be written, since only these
// names are checked for conflicts. All conflicts are gathered before anything is deleted, so a
// refusal leaves the target as it was. Existing PostGIS tables are not dropped here but by the
// OVERWRITE option when the new ones are created.
bool GisWriter::prepare(const QStringList &layerNames, QString *error)
{
    CPLErrorReset();
    if (m_format.kind == GisFormat::PostGis) {
        const char *drivers[] = {"PostgreSQL", nullptr};
        m_dataset = GDALDataset::Open(m_target.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers);
        if (!m_dataset) {
            *error = QStringLiteral("Не удалось подключиться к базе данных PostgreSQL.") + gdalMessage();
            return false;
        }
        QStringList existing;
        // The report table is checked too, as writeReport() creates it under this name.
        for (const QString &name : layerNames + QStringList{QStringLiteral("report")}) {
            if (m_dataset->GetLayerByName(name.toUtf8().constData()))
                existing.append(name);
        }
        // An error left by looking up missing tables must not turn up in a later message.
        CPLErrorReset();
        if (!existing.isEmpty() && !m_overwrite) {
            *error = QStringLiteral("В базе данных уже есть таблицы %1; они не перезаписываются.")
                         .arg(existing.join(QStringLiteral(", ")));
            return false;
        }
        return true;
    }
    const QFileInfo info(m_target);
    QStringList taken;
    if (m_format.isFolder()) {
        if (info.exists() && !info.isDir()) {
            *error = QStringLiteral("%1 — файл, а для формата %2 нужна папка.").arg(m_target, m_format.name());
            return false;
        }
        // An existing folder is no conflict in itself, only the layer files in it; other files
        // there stay untouched.
        if (info.isDir()) {
            for (const QString &name : layerNames) {
                if (QFileInfo::exists(pathOf(name)))
                    taken.append(pathOf(name));
            }
        }
    } else if (info.exists() || info.isSymLink()) {
        if (info.isDir()) {
            *error = QStringLiteral("%1 — папка, а для формата %2 нужен файл.").arg(m_target, m_format.name());
            return false;
        }
        // Also reached for a symbolic link whose target is gone: exists() is false for it, but
        // isSymLink() is true.
        taken.append(m_target);
    }
    if (!m_format.holdsReportTable() && QFileInfo::exists(reportCsvPath()))
        taken.append(reportCsvPath());
    if (!taken.isEmpty() && !m_overwrite) {
        *error = QStringLiteral("Уже существует %1; существующие файлы не перезаписываются.")
                     .arg(taken.join(QStringLiteral(", ")));
        return false;
    }
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(m_format.driverName().toUtf8().constData());
    for (const QString &path : std::as_const(taken)) {
        // The driver deletes a dataset with its side files, such as the .dbf and .shx of a .shp.
        // The report is not a dataset, so it is removed directly, as is a path that the driver is
        // missing for or fails on.
        if (path.endsWith(QLatin1String(".csv")) || !driver || driver->Delete(path.toUtf8().constData()) != CE_None)
            QFile::remove(path);
    }
    if (m_format.isFolder() && !info.isDir()) {
        if (!QDir().mkpath(m_target)) {
            *error = QStringLiteral("Не удалось создать папку %1.").arg(m_target);
            return false;
        }
        // Set only if the folder was made here, because discard() then deletes it with all its
        // contents.
        m_createdFolder = true;
    }
    // Folder formats have no shared dataset: m_dataset stays null and layer() opens the files.
    if (!m_format.isFolder()) {
        m_dataset = openDataset(m_target, error);
        if (!m_dataset)
            return false;
    }
    return true;
}

GDALDataset *GisWriter::openDataset(const QString &path, QString *error)
{
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(m_format.driverName().toUtf8().constData());
    if (!driver) {
        *error = QStringLiteral("В GDAL нет драйвера «%1».").arg(m_format.driverName());
        return nullptr;
    }
    CPLStringList options;
    // TAB and MIF share one driver, which writes TAB unless told otherwise.
    if (m_format.kind == GisFormat::MapInfoMif)
        options.SetNameValue("FORMAT", "MIF");
    CPLErrorReset();
    // No raster size, bands or pixel type: this is how GDAL creates a vector dataset.
    GDALDataset *dataset = driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, options.List());
    if (!dataset) {
        *error = QStringLiteral("Не удалось создать %1.").arg(path) + gdalMessage();
        return nullptr;
    }
    // Recorded only after success, since discard() deletes what is on this list.
    m_createdFiles.append(path);
    return dataset;
}

// Does nothing and succeeds without a dataset or an open transaction, so callers need not ask
// first. The flag is cleared before the attempt, so a failed commit is not tried again.
bool GisWriter::commit(GDALDataset *dataset, QString *error)
{
    if (!dataset || !m_inTransaction)
        return true;
    m_inTransaction = false;
    if (dataset->CommitTransaction() == OGRERR_NONE)
        return true;
    *error = QStringLiteral("Не удалось завершить запись в %1.").arg(m_target) + gdalMessage();
    return false;
}

// Creates a layer on its first request and returns the same one for that name later, when the rest
// of the spec is ignored. The writer owns the result; callers must not delete it. Null means
// failure, with the reason in error.
GisWriter::Layer *GisWriter::layer(const LayerSpec &spec, QString *error)
{
    if (Layer *known = m_byName.value(spec.name))
        return known;
    auto made = std::make_unique<Layer>();
    made->name = spec.name;
    made->fields = spec.fields;
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Puts longitude before latitude, matching the easting-first points that writePoint() builds.
    // By the authority's axis order WGS 84 would start with latitude.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const OGRSpatialReference *system = spec.toWgs84 ? &wgs84 : spec.system;
    if (spec.toWgs84 && spec.system) {
        made->transform.reset(OGRCreateCoordinateTransformation(spec.system, &wgs84));
        if (!made->transform) {
            *error =
                QStringLiteral("Не удалось пересчитать координаты слоя %1 в WGS 84.").arg(spec.name) + gdalMessage();
            return nullptr;
        }
    }
    if (m_format.kind == GisFormat::Dxf) {
        // One DXF layer table: each feature names its layer in the "Layer" field.
        if (!m_dxfLayer) {
            // Created on the first request, in that request's coordinate system, and shared by the
            // later ones. The geometry type is left open because contours, lines, points and
            // labels all go into it.
            auto entities = std::make_unique<Layer>();
            entities->dataset = m_dataset;
            entities->ogr = m_dataset->CreateLayer("entities", const_cast<OGRSpatialReference *>(system), wkbUnknown);
            if (!entities->ogr) {
                *error = QStringLiteral("Не удалось создать слой в %1.").arg(m_target) + gdalMessage();
                return nullptr;
            }
            m_dxfLayer = entities.get();
            m_layers.push_back(std::move(entities));
        }
        // Still an entry of its own per name, since the name and the transform differ while the
        // OGR layer is shared.
        made->dataset = m_dataset;
        made->ogr = m_dxfLayer->ogr;
    } else {
        GDALDataset *dataset = m_dataset;
        if (m_format.isFolder()) {
            dataset = openDataset(pathOf(spec.name), error);
            if (!dataset)
                return nullptr;
            m_ownDatasets.push_back(dataset);
        } else if (!commit(dataset, error)) {
            // The rows of the layers before are committed here, before the new layer is created; a
            // new transaction starts once its fields exist.
            return nullptr;
        }
        CPLStringList options;
        // CP1251 takes one byte for a Cyrillic letter where UTF-8 takes two, so a text field holds
        // twice as much Russian text.
        if (m_format.kind == GisFormat::Shapefile)
            options.SetNameValue("ENCODING", "CP1251");
        if (m_format.kind == GisFormat::MapInfoTab || m_format.kind == GisFormat::MapInfoMif) {
            options.SetNameValue("ENCODING", "CP1251");
            // Not for WGS 84, where the layer holds degrees and bounds in metres would not fit.
            if (!spec.toWgs84) {
                // The driver keeps coordinates as integers over the bounds: data-sized
                // bounds keep them to a millimetre, the default ones snap them by centimetres.
                const double margin = 1000;
                // Widened by the margin and rounded outward to whole units: a minimum of 2200150.4
                // becomes 2199150, a maximum of 2201999.2 becomes 2203000. Format 'f' keeps large
                // numbers out of exponent notation.
                options.SetNameValue("BOUNDS", QStringLiteral("%1,%2,%3,%4")
                                                   .arg(std::floor(spec.bounds[0] - margin), 0, 'f', 0)
                                                   .arg(std::floor(spec.bounds[1] - margin), 0, 'f', 0)
                                                   .arg(std::ceil(spec.bounds[2] + margin), 0, 'f', 0)
                                                   .arg(std::ceil(spec.bounds[3] + margin), 0, 'f', 0)
                                                   .toUtf8()
                                                   .constData());
            }
        }
        if (m_format.kind == GisFormat::PostGis) {
            options.SetNameValue("GEOMETRY_NAME", "geom");
            if (m_overwrite)
                options.SetNameValue("OVERWRITE", "YES");
        }
        CPLErrorReset();
        made->dataset = dataset;
        made->ogr = dataset->CreateLayer(spec.name.toUtf8().constData(), const_cast<OGRSpatialReference *>(system),
                                         OGRwkbGeometryType(spec.geometryType), options.List());
        const bool wide = m_format.kind == GisFormat::Shapefile;
        // Also false when the layer itself was not created, so one message serves both failures.
        const bool fieldsMade = made->ogr
                                && (spec.fields == Fields::Object   ? createFields(made->ogr, objectFields, wide)
                                    : spec.fields == Fields::Points ? createFields(made->ogr, pointFields, wide)
                                                                    : createFields(made->ogr, surveyFields, wide));
        if (!fieldsMade) {
            *error = QStringLiteral("Не удалось создать слой %1 в %2.").arg(spec.name, m_target) + gdalMessage();
            return nullptr;
        }
        if (m_format.kind == GisFormat::PostGis)
            m_createdTables.append(spec.name);
        // One transaction for many rows spares a commit per row. If it cannot be started, writing
        // goes on without it and commit() has nothing to do.
        if (m_format.kind == GisFormat::GeoPackage || m_format.kind == GisFormat::PostGis)
            m_inTransaction = dataset->StartTransaction() == OGRERR_NONE;
    }
    // Taken before the move below, which empties made.
    Layer *result = made.get();
    m_byName.insert(spec.name, result);
    m_layers.push_back(std::move(made));
    return result;
}

// Writes one object as polygons or as lines; the geometry chosen by the flag must be present, and
// lines must hold at least one line for a DXF label. A DXF gets the contour and a text label,
// other formats the contour with its attributes.
bool GisWriter::writeObject(Layer *layer, const Gis::Feature &feature, const FeatureGeometry &geometry, bool polygons,
                            const QString &problem, QString *error)
{
    OGRFeature out(layer->ogr->GetLayerDefn());
    // A copy, because the transform changes coordinates in place and the geometry belongs to the
    // caller.
    std::unique_ptr<OGRGeometry> shape(polygons ? static_cast<OGRGeometry *>(geometry.polygons->clone())
                                                : static_cast<OGRGeometry *>(geometry.lines->clone()));
    // Comes before the label is placed, so that the label lands in the output coordinates.
    if (layer->transform)
        shape->transform(layer->transform.get());
    if (m_format.kind == GisFormat::Dxf) {
        setText(out, "Layer", layer->name);
        // The label: the cadastral number as text inside the contour.
        if (!feature.cadastralNumber.isEmpty()) {
            std::unique_ptr<OGRPoint> at(new OGRPoint);
            // A point on the surface lies within the contour, whereas the centroid of an L-shaped
            // parcel can fall outside it. Lines take the start of their first line, and polygons
            // for which no point is found take the middle of their extent.
            OGRGeometryH inside = polygons ? OGR_G_PointOnSurface(OGRGeometry::ToHandle(shape.get())) : nullptr;
            if (inside && wkbFlatten(OGR_G_GetGeometryType(inside)) == wkbPoint)
                at->setX(OGR_G_GetX(inside, 0)), at->setY(OGR_G_GetY(inside, 0));
            else if (!polygons)
                static_cast<OGRLineString *>(static_cast<OGRMultiLineString *>(shape.get())->getGeometryRef(0))
                    ->StartPoint(at.get());
            else {
                OGREnvelope envelope;
                shape->getEnvelope(&envelope);
                // For an extent from 10 to 30 this gives 20.
                at->setX((envelope.MinX + envelope.MaxX) / 2);
                at->setY((envelope.MinY + envelope.MaxY) / 2);
            }
            // The C function hands its result over to the caller, so it has to be freed here.
            if (inside)
                OGR_G_DestroyGeometry(inside);
            OGRFeature label(layer->ogr->GetLayerDefn());
            setText(label, "Layer", layer->name);
            QString text = feature.cadastralNumber;
            // A double quote would end the quoted text inside the style string below.
            text.replace(QLatin1Char('"'), QLatin1Char('\''));
            // "2g" sets the text height to 2 ground units, so the label scales with the drawing.
            label.SetStyleString(QStringLiteral("LABEL(f:\"Arial\",t:\"%1\",s:2g)").arg(text).toUtf8().constData());
            // The label feature takes ownership of the point, hence release().
            label.SetGeometryDirectly(at.release());
            if (layer->ogr->CreateFeature(&label) != OGRERR_NONE) {
                *error = QStringLiteral("Не удалось записать подпись %1.").arg(feature.cadastralNumber) + gdalMessage();
                return false;
            }
        }
    } else {
        setText(out, "cad_num", feature.cadastralNumber);
        setText(out, "quarter", feature.quarter);
        setText(out, "kind", feature.kind);
        setNumber(out, "area_decl", feature.declaredArea);
        setNumber(out, "area_inacc", feature.areaInaccuracy);
        // Left unset for lines, which enclose no area. Rounded to two decimals: 1234.5678 becomes
        // 1234.57.
        if (polygons)
            out.SetField("area_calc", std::round(geometry.area * 100) / 100);
        setText(out, "category", feature.category);
        setText(out, "permit_use", feature.permittedUse);
        setText(out, "address", feature.address);
        setNumber(out, "cad_cost", feature.cadastralValue);
        setText(out, "status", feature.status);
        // The system that the extract names, even where the geometry was reprojected to WGS 84.
        setText(out, "cs_name", feature.system);
        setText(out, "ext_date", feature.extractDate);
        setText(out, "ext_num", feature.extractNumber);
        setText(out, "source", feature.source);
        // Counts polygons or lines, whichever of the two was written.
        out.SetField("contours", polygons ? geometry.polygonCount : geometry.lines->getNumGeometries());
        out.SetField("valid", geometry.valid ? 1 : 0);
        setText(out, "problem", problem);
    }
    // The feature frees the geometry from here on; keeping it in shape as well would free it
    // twice.
    out.SetGeometryDirectly(shape.release());
    if (layer->ogr->CreateFeature(&out) != OGRERR_NONE) {
        *error = QStringLiteral("Не удалось записать объект %1 в слой %2.").arg(feature.cadastralNumber, layer->name)
                 + gdalMessage();
        return false;
    }
    return true;
}

bool GisWriter::writePoint(Layer *layer, const Gis::Feature &feature, const Gis::Vertex &vertex, QString *error)
{
    OGRFeature out(layer->ogr->GetLayerDefn());
    // Swaps the axes: a vertex with northing x = 450000 and easting y = 2200000 becomes the map
    // point (2200000, 450000). The raw pointer is handed to the feature below, with no return in
    // between.
    auto *point = new OGRPoint(vertex.y, vertex.x);
    if (layer->transform)
        point->transform(layer->transform.get());
    if (m_format.kind == GisFormat::Dxf) {
        setText(out, "Layer", layer->name);
    } else {
        setText(out, "point_num", vertex.number);
        // The attributes keep the extract's own values and axis order, also when the point was
        // transformed.
        out.SetField("x", vertex.x);
        out.SetField("y", vertex.y);
        setText(out, "cs_name", feature.system);
        setText(out, "source", feature.source);
        if (layer->fields == Fields::SurveyPoints) {
            setText(out, "name", feature.pointName);
            setText(out, "klass", feature.pointClass);
        } else {
            setNumber(out, "accuracy", vertex.accuracy);
            setText(out, "object", feature.cadastralNumber);
        }
    }
    out.SetGeometryDirectly(point);
    if (layer->ogr->CreateFeature(&out) != OGRERR_NONE) {
        *error =
            QStringLiteral("Не удалось записать точку %1 в слой %2.").arg(vertex.number, layer->name) + gdalMessage();
        return false;
    }
    return true;
}

// Call it after the objects: in a database format it commits their rows, then creates the table
// and opens a transaction of its own, which finish() commits. Other formats get a CSV file beside
// the layers.
bool GisWriter::writeReport(const GisReport &report, QString *error)
{
    if (m_format.holdsReportTable()) {
        if (!commit(m_dataset, error))
            return false;
        CPLStringList options;
        if (m_format.kind == GisFormat::PostGis && m_overwrite)
            options.SetNameValue("OVERWRITE", "YES");
        // wkbNone makes a plain table without a geometry column.
        OGRLayer *table = m_dataset->CreateLayer("report", nullptr, wkbNone, options.List());
        if (!table || !createFields(table, reportFields, false)) {
            *error = QStringLiteral("Не удалось создать таблицу отчёта в %1.").arg(m_target) + gdalMessage();
            return false;
        }
        if (m_format.kind == GisFormat::PostGis)
            m_createdTables.append(QStringLiteral("report"));
        m_inTransaction = m_dataset->StartTransaction() == OGRERR_NONE;
        for (const GisReport::Entry &e : report.entries()) {
            OGRFeature row(table->GetLayerDefn());
            setText(row, "kind", GisReport::kindTitle(e.kind));
            setText(row, "file", e.file);
            setText(row, "object", e.object);
            setText(row, "detail", e.detail);
            if (table->CreateFeature(&row) != OGRERR_NONE) {
                *error = QStringLiteral("Не удалось записать отчёт в %1.").arg(m_target) + gdalMessage();
                return false;
            }
        }
        // A table name here, but a file path for the CSV below.
        m_reportLocation = QStringLiteral("report");
        return true;
    }
    QFile file(reportCsvPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("Не удалось записать отчёт %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    m_createdFiles.append(file.fileName());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // The byte order mark lets spreadsheet programs recognise UTF-8, without which Cyrillic text
    // may come out garbled.
    out.setGenerateByteOrderMark(true);
    const auto quoted = [](QString s) {
        // Doubles inner quotes, so a "b" c becomes "a ""b"" c". Semicolons and line breaks inside
        // a value then stay in its cell.
        return QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    out << "Что;Файл;Объект;Подробности\r\n";
    for (const GisReport::Entry &e : report.entries())
        out << quoted(GisReport::kindTitle(e.kind)) << ';' << quoted(e.file) << ';' << quoted(e.object) << ';'
            << quoted(e.detail) << "\r\n";
    // Pushes out buffered text first; otherwise a full disk could go unnoticed by the check below.
    out.flush();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Не удалось записать отчёт %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    m_reportLocation = file.fileName();
    return true;
}

// Drivers may write their last data only on closing, so an error there shows up as GDAL's last
// error: it is reset before and read after. A warning does not count as a failure. Layers obtained
// from layer() must not be used afterwards.
bool GisWriter::finish(QString *error)
{
    if (!commit(m_dataset, error))
        return false;
    CPLErrorReset();
    closeDatasets();
    const bool ok = CPLGetLastErrorType() != CE_Failure && CPLGetLastErrorType() != CE_Fatal;
    if (!ok)
        *error = QStringLiteral("Не удалось дописать %1.").arg(m_target) + gdalMessage();
    return ok;
}

// Forgets the datasets as it closes them, so that the destructor does not close them a second
// time.
void GisWriter::closeDatasets()
{
    for (GDALDataset *d : m_ownDatasets)
        GDALClose(d);
    m_ownDatasets.clear();
    if (m_dataset)
        GDALClose(m_dataset);
    m_dataset = nullptr;
}

// Undoes a failed or cancelled export. The database part needs the connection and so runs before
// closing; files are deleted after closing, when no dataset holds them open.
void GisWriter::discard()
{
    if (m_dataset && m_format.kind == GisFormat::PostGis) {
        // Takes back only the rows since the last commit. Tables of earlier layers are already
        // committed, so they are dropped by name below.
        if (m_inTransaction)
            m_dataset->RollbackTransaction();
        for (const QString &table : std::as_const(m_createdTables)) {
            for (int i = 0; i < m_dataset->GetLayerCount(); ++i) {
                if (table == QString::fromUtf8(m_dataset->GetLayer(i)->GetName())) {
                    m_dataset->DeleteLayer(i);
                    // Deleting shifts the indexes of the layers behind it, so the search ends here
                    // and starts anew for the next table.
                    break;
                }
            }
        }
    }
    closeDatasets();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(m_format.driverName().toUtf8().constData());
    for (const QString &path : std::as_const(m_createdFiles)) {
        if (path.endsWith(QLatin1String(".csv")) || !driver || driver->Delete(path.toUtf8().constData()) != CE_None)
            QFile::remove(path);
    }
    // A folder that was there before the export is kept.
    if (m_createdFolder)
        QDir(m_target).removeRecursively();
}
