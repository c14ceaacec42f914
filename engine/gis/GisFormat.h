#pragma once

#include <QString>
#include <QStringList>

// An output format of the export and how GDAL writes it.
struct GisFormat
{
    enum Kind { Invalid, GeoPackage, Shapefile, MapInfoTab, MapInfoMif, Dxf, GeoJson, Kml, PostGis };

    Kind kind = Invalid;

    // "GPKG", "SHP", "TAB", "MIF", "DXF", "GeoJSON", "KML", "PG", or GDAL's
    // own driver name ("ESRI Shapefile", "MapInfo File", "PostgreSQL"), any case.
    static GisFormat fromName(const QString &name);
    static QStringList names();

    bool isValid() const { return kind != Invalid; }
    QString name() const;
    QString driverName() const;
    // Each layer in a file of its own inside the target folder.
    bool isFolder() const { return kind == Shapefile || kind == MapInfoTab || kind == MapInfoMif || kind == GeoJson; }
    // The extension of the files that the driver writes (".gpkg", ".shp").
    QString extension() const;
    // Fields and several layers in one dataset; a report table among them.
    bool holdsReportTable() const { return kind == GeoPackage || kind == PostGis; }
};
