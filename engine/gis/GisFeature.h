#pragma once

#include <QString>
#include <QVector>

#include <limits>

// What an extract says about one object that goes on the map, before it is
// turned into geometry. Coordinates are kept as the extract gives them: x is
// the northing (the XML's X), y the easting (the XML's Y).
namespace Gis {

enum class Layer {
    Parcels,
    ParcelParts,
    Buildings,
    Constructions,
    Uncompleted,
    Zones,
    Boundaries,
    Quarters,
    Points,
    SurveyPoints,
};
constexpr int layerCount = int(Layer::SurveyPoints) + 1;

// The layer's name in the output ("parcels", "buildings", ...).
QString layerName(Layer layer);
// Its name for people: "земельные участки", ...
QString layerTitle(Layer layer);

struct Vertex
{
    double x = 0; // northing
    double y = 0; // easting
    QString number;
    double accuracy = std::numeric_limits<double>::quiet_NaN();
};

// One spatial element: a ring, an open line, or a circle (one vertex and a radius).
struct Ring
{
    QVector<Vertex> vertices;
    double radius = 0;
    bool isCircle() const { return radius > 0 && vertices.size() == 1; }
};

// One contour of an object: its rings as the extract lists them.
struct Contour
{
    QVector<Ring> rings;
    // The coordinate system as the extract names it: a name (new formats) or,
    // until the file is read to its end, the reference to a CoordSystem element.
    QString system;
};

struct Feature
{
    Layer layer = Layer::Parcels;
    QString cadastralNumber;
    QString quarter;
    QString kind;
    double declaredArea = std::numeric_limits<double>::quiet_NaN();
    double areaInaccuracy = std::numeric_limits<double>::quiet_NaN();
    QString category;
    QString permittedUse;
    QString address;
    double cadastralValue = std::numeric_limits<double>::quiet_NaN();
    QString status;
    QString system;
    QString extractDate;
    QString extractNumber;
    QString source;
    QVector<Contour> contours;
    // Survey network points: the point itself.
    QString pointName;
    QString pointClass;
};

} // namespace Gis
