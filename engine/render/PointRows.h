#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

// The rows of a coordinates table, as the template points-ring-rows of plan.xsl
// writes them, written straight into the page: a cadastral plan has tens of
// thousands of points. Into an HTML page they go as one piece of ready HTML
// (text that is not escaped again, as disable-output-escaping writes it),
// escaped as libxml2's HTML writer escapes text; anywhere else as elements.
// columns: the letters of points-ring ("g" number of the characteristic point,
// "r" radius, "z" fixing, "d" error, "o" method); "e", the other details of a
// point, is left to the template's walker.
class PointRows
{
public:
    explicit PointRows(const std::string &columns);

    // Appends to parent a tr for each ordinate child of ordinates.
    void addTo(xmlNode *parent, const xmlNode *ordinates) const;

    // The columns points-ring gives these points: "n", then the letters of the
    // details some point has ("e" for any detail it has no column for).
    static std::string columnsOf(const xmlNodeSet *points);

private:
    std::vector<std::string> cells(const xmlNode *point, int position) const;
    void addHtml(xmlNode *parent, const xmlNode *ordinates) const;
    void addElements(xmlNode *parent, const xmlNode *ordinates) const;

    std::vector<const char *> m_classes;

    bool m_geopoint;
    bool m_radius;
    bool m_fixing;
    bool m_error;
    bool m_method;
};
