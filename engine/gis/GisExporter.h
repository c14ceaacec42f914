#pragma once

#include "core/ExtractSources.h"

#include "engine/gis/GisFeature.h"
#include "engine/gis/GisFormat.h"
#include "engine/gis/GisReport.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class GisWriter;
class OGRSpatialReference;

// Many extracts (XML files, ZIP deliveries, folders of them) into one set of
// GIS layers: the newest extract of each object wins, each object's geometry
// is checked against its declared area and its quarter, and what was left
// out is listed in the report. Qt Core, libxml2 and GDAL only, so that it
// runs off the UI thread.
class GisExporter
{
public:
    struct Options
    {
        GisFormat format{GisFormat::GeoPackage};
        // A file, a folder (Shapefile, MapInfo, GeoJSON) or a connection string (PostGIS).
        QString target;
        // A layer of the boundary points of every contour.
        bool points = false;
        // An object met in several extracts is written once, from the newest.
        bool newestOnly = true;
        // One layer set per coordinate system when the extracts use several.
        bool splitBySystem = true;
        // Reproject to WGS 84 where the system is known (KML always does).
        bool toWgs84 = false;
        bool overwrite = false;
        // The settings file with the [CoordSystems] section.
        QString settingsFile;
    };
    using Source = ExtractSources::Source;
    enum class Outcome { Written, NothingWritten, Cancelled, Failed };
    // Percent done; returns false to cancel.
    using Progress = std::function<bool(int percent)>;

    // Files as given; the XML and ZIP files of folders and their subfolders, in name order.
    static QVector<Source> sources(const QStringList &paths);

    explicit GisExporter(Options options);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    Outcome run(const QStringList &paths);
    Outcome run(const QVector<Source> &sources);

    const GisReport &report() const { return m_report; }
    // Why the export failed or wrote nothing, in Russian.
    QString errorString() const { return m_error; }
    // Where the report table went.
    QString reportLocation() const { return m_reportLocation; }

    // The objects read, before duplicates are dropped (for tests and the bench).
    const QVector<Gis::Feature> &features() const { return m_features; }
    bool readSources(const QVector<Source> &sources);

    // The largest difference from the declared area that still agrees:
    // the declared inaccuracy, or without one max(1 m², 1 %).
    static double areaTolerance(double declared, double inaccuracy);

private:
    // The parts of an object that one pass over the objects writes.
    enum Pass { AreasPass = 1, LinesPass = 2, PointsPass = 4 };
    // The layers of one coordinate system.
    struct LayerSet
    {
        QString suffix;
        const OGRSpatialReference *system = nullptr;
        bool toWgs84 = false;
        std::array<double, 4> bounds{};
    };

    void readFile(const Source &source);
    void readData(const QByteArray &data, const QString &name);
    void dropDuplicates();
    Outcome write();
    bool writeFeature(GisWriter &writer, const Gis::Feature &feature, int pass, const LayerSet &set);
    bool progress(int percent);

    Options m_options;
    Progress m_progress;
    GisReport m_report;
    QVector<Gis::Feature> m_features;
    QString m_error;
    QString m_reportLocation;
    // The extent of each quarter's boundary, by its number.
    QHash<QString, QRectF> m_quarters;
};
