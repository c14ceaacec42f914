/*
 * Looks formats up in one constant table that ties a kind to its short name, GDAL driver and file
 * extension. fromName() goes from text to a kind; the other getters go back from the kind through
 * entryOf(). Text that fits nothing gives Invalid, which has no row and so yields empty strings.
 */
#include "engine/gis/GisFormat.h"

namespace {

struct Entry
{
    GisFormat::Kind kind;
    const char *name;
    const char *driver;
    const char *extension;
};

// TAB has to stand before MIF: both use the driver "MapInfo File", and a search by driver takes
// the first row. PostGIS has no extension because it writes tables, not files.
const Entry entries[] = {
    {GisFormat::GeoPackage, "GPKG", "GPKG", ".gpkg"},
    {GisFormat::Shapefile, "SHP", "ESRI Shapefile", ".shp"},
    {GisFormat::MapInfoTab, "TAB", "MapInfo File", ".tab"},
    {GisFormat::MapInfoMif, "MIF", "MapInfo File", ".mif"},
    {GisFormat::Dxf, "DXF", "DXF", ".dxf"},
    {GisFormat::GeoJson, "GeoJSON", "GeoJSON", ".geojson"},
    {GisFormat::Kml, "KML", "KML", ".kml"},
    {GisFormat::PostGis, "PG", "PostgreSQL", ""},
};

const Entry *entryOf(GisFormat::Kind kind)
{
    for (const Entry &e : entries) {
        if (e.kind == kind)
            return &e;
    }
    return nullptr;
}

} // namespace

GisFormat GisFormat::fromName(const QString &name)
{
    const QString wanted = name.trimmed();
    for (const Entry &e : entries) {
        if (wanted.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return {e.kind};
    }
    // GDAL's names; "MapInfo File" means TAB, as it does for GDAL.
    for (const Entry &e : entries) {
        if (wanted.compare(QLatin1String(e.driver), Qt::CaseInsensitive) == 0)
            return {e.kind};
    }
    // Further spellings, told apart by their first letter. The recursion ends at once, since PG,
    // KML and SHP are short names in the table.
    if (wanted.compare(QLatin1String("PostGIS"), Qt::CaseInsensitive) == 0
        || wanted.compare(QLatin1String("LIBKML"), Qt::CaseInsensitive) == 0
        || wanted.compare(QLatin1String("Shapefile"), Qt::CaseInsensitive) == 0)
        return fromName(wanted.startsWith(QLatin1Char('P'), Qt::CaseInsensitive)   ? QStringLiteral("PG")
                        : wanted.startsWith(QLatin1Char('L'), Qt::CaseInsensitive) ? QStringLiteral("KML")
                                                                                   : QStringLiteral("SHP"));
    return {Invalid};
}

QStringList GisFormat::names()
{
    QStringList out;
    for (const Entry &e : entries)
        out.append(QString::fromLatin1(e.name));
    return out;
}

QString GisFormat::name() const
{
    const Entry *e = entryOf(kind);
    return e ? QString::fromLatin1(e->name) : QString();
}

QString GisFormat::driverName() const
{
    const Entry *e = entryOf(kind);
    return e ? QString::fromLatin1(e->driver) : QString();
}

QString GisFormat::extension() const
{
    const Entry *e = entryOf(kind);
    return e ? QString::fromLatin1(e->extension) : QString();
}
