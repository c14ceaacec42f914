#pragma once

#include "engine/gis/GisFeature.h"

#include <QStringList>

#include <ogr_geometry.h>

#include <memory>

// An object's contours as OGR geometry in the output's axis order (x is the
// easting, y the northing): closed rings make polygons, each ring that lies
// inside another becoming its hole whatever its place in the extract; open
// contours make lines; a circle becomes a polygon.
class FeatureGeometry
{
public:
    static FeatureGeometry build(const Gis::Feature &feature);

    // The polygons (a multipolygon), or null when there are none.
    std::unique_ptr<OGRMultiPolygon> polygons;
    // The open contours (a multilinestring), or null.
    std::unique_ptr<OGRMultiLineString> lines;
    // A single point (survey network points), or null.
    std::unique_ptr<OGRPoint> point;
    int polygonCount = 0;
    double area = 0;
    bool valid = true;
    // What was left out or is wrong, in Russian.
    QStringList problems;

    bool isEmpty() const { return !polygons && !lines && !point; }

    // A circle as a polygon ring of this many segments.
    static constexpr int circleSegments = 72;
};
