#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <string>

// SVG path data of a contour (entity_spatial) on a plan whose corner is at
// ground easting ox and northing oy: a ring per ordinates element, its points
// with a number for both x and y, "Z" after a ring whose last point repeats its
// first, each ring followed by a space; coordinates as format-number(v, '0.##')
// writes them. The same text as the template path-d of plan.xsl makes.
class PlanPath
{
public:
    PlanPath(double ox, double oy, xsltDecimalFormat *format) : m_ox(ox), m_oy(oy), m_format(format) {}

    std::string of(const xmlNode *entitySpatial) const;

private:
    void addRing(const xmlNode *ordinates, std::string &path) const;
    void addNumber(double value, std::string &path) const;

    double m_ox;
    double m_oy;
    xsltDecimalFormat *m_format;
};
