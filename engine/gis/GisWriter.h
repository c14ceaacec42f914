#pragma once

#include "engine/gis/FeatureGeometry.h"
#include "engine/gis/GisFeature.h"
#include "engine/gis/GisFormat.h"
#include "engine/gis/GisReport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class GDALDataset;
class OGRCoordinateTransformation;
class OGRLayer;
class OGRSpatialReference;

// Writes layers through GDAL/OGR in one of the export's formats. A target
// that exists is refused unless overwriting was asked for; a cancelled or
// failed export removes what it had made.
class GisWriter
{
public:
    enum class Fields { Object, Points, SurveyPoints };
    struct LayerSpec
    {
        QString name;
        Fields fields = Fields::Object;
        // wkbMultiPolygon, wkbMultiLineString or wkbPoint.
        int geometryType = 0;
        // The layer's coordinate system, or null when it is not known.
        const OGRSpatialReference *system = nullptr;
        // Reproject from system to WGS 84 (KML always, others on request).
        bool toWgs84 = false;
        // The extent of the layer's coordinates (minX, minY, maxX, maxY), for MapInfo's grid.
        double bounds[4] = {0, 0, 0, 0};
    };
    class Layer;

    GisWriter(GisFormat format, QString target, bool overwrite);
    ~GisWriter();
    GisWriter(const GisWriter &) = delete;
    GisWriter &operator=(const GisWriter &) = delete;

    // Before anything is written: the target (and, for a database, the tables
    // named) must not exist, unless overwriting was asked for.
    bool prepare(const QStringList &layerNames, QString *error);
    Layer *layer(const LayerSpec &spec, QString *error);

    bool writeObject(Layer *layer, const Gis::Feature &feature, const FeatureGeometry &geometry, bool polygons,
                     const QString &problem, QString *error);
    bool writePoint(Layer *layer, const Gis::Feature &feature, const Gis::Vertex &vertex, QString *error);
    bool writeReport(const GisReport &report, QString *error);
    bool finish(QString *error);
    // Closes and removes everything this writer made.
    void discard();

    // The file or folder written (the connection string for a database).
    QString target() const { return m_target; }
    // Where the report table went: a layer ("report") or a CSV file.
    QString reportLocation() const { return m_reportLocation; }

private:
    GDALDataset *openDataset(const QString &path, QString *error);
    QString pathOf(const QString &layerName) const;
    QString reportCsvPath() const;
    bool commit(GDALDataset *dataset, QString *error);
    void closeDatasets();

    GisFormat m_format;
    QString m_target;
    bool m_overwrite;
    GDALDataset *m_dataset = nullptr;         // one dataset for every layer
    std::vector<GDALDataset *> m_ownDatasets; // one per layer in a folder
    std::vector<std::unique_ptr<Layer>> m_layers;
    QHash<QString, Layer *> m_byName;
    Layer *m_dxfLayer = nullptr;
    QStringList m_createdFiles;
    QStringList m_createdTables;
    bool m_createdFolder = false;
    bool m_inTransaction = false;
    QString m_reportLocation;
};
