#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>

// The rows of a coordinates table (the body of points-ring in plan.xsl), built
// into a result tree fragment: a cadastral plan has tens of thousands of points.
// columns: the letters of points-ring ("g" number of the characteristic point,
// "r" radius, "z" fixing, "d" error, "o" method); "e", the other details of a
// point, is left to the template's walker.
class PointRows
{
public:
    PointRows(xmlDoc *fragment, const std::string &columns);

    // Appends a tr for each point to the fragment and to rows.
    void add(const xmlNodeSet *points, xmlNodeSet *rows) const;

private:
    xmlNode *row(const xmlNode *point, int position) const;
    xmlNode *cell(xmlNode *row, const char *cssClass, const std::string &text) const;

    xmlDoc *m_fragment;
    bool m_geopoint;
    bool m_radius;
    bool m_fixing;
    bool m_error;
    bool m_method;
};
