#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxslt/xsltInternals.h>

#include <string>

// The labels of a plan's records (the tags of plan-svg in plan.xsl): the last
// group of each record's cadastral number at the mean of its contours' points,
// for a record drawn in the plan's coordinate system whose mean lies on the
// plan and whose first point stands at least 2.5 mm of paper from it.
class PlanLabels
{
public:
    struct Plan
    {
        std::string sk; // the plan's coordinate system
        double ox, oy;  // ground easting and northing of the plan's corner
        double width;   // the plan's size in ground metres
        double height;
        double metresPerMm;
    };

    PlanLabels(const Plan &plan, xsltDecimalFormat *format) : m_plan(plan), m_format(format) {}

    // Appends a text element per labelled record to fragment and to labels.
    void add(const xmlNodeSet *records, xmlDoc *fragment, xmlNodeSet *labels) const;

private:
    xmlNode *label(const xmlNode *record, xmlDoc *fragment) const;
    std::string formatted(double value) const;

    Plan m_plan;
    xsltDecimalFormat *m_format;
};
