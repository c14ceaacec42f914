/*
 * Writes a contour as one string of SVG path data. of() descends to each ordinates element, and
 * addRing() appends that ring to the shared string, so rings follow document order. The numbers
 * serve for drawing, but whether a ring closes is decided on the text of its points.
 */
#include "engine/render/PlanPath.h"

#include "engine/render/TemplateNodes.h"

#include <cmath>
#include <vector>

namespace {

// $a/x = $b/x: some x of the one has the text of some x of the other.
bool sameText(const xmlNode *a, const xmlNode *b, const char *name)
{
    // Text is compared, not value, so "1.0" and "1.00" differ. When either point has no such child
    // the answer is false.
    for (const xmlNode *left = a->children; left; left = left->next) {
        if (!TemplateNodes::isNamed(left, name))
            continue;
        const std::string text = TemplateNodes::text(left);
        for (const xmlNode *right = b->children; right; right = right->next) {
            if (TemplateNodes::isNamed(right, name) && TemplateNodes::text(right) == text)
                return true;
        }
    }
    return false;
}

} // namespace

std::string PlanPath::of(const xmlNode *entitySpatial) const
{
    std::string path;
    TemplateNodes::forEachChild(entitySpatial, "spatials_elements", [&](const xmlNode *elements) {
        TemplateNodes::forEachChild(elements, "spatial_element", [&](const xmlNode *element) {
            TemplateNodes::forEachChild(element, "ordinates",
                                        [&](const xmlNode *ordinates) { addRing(ordinates, path); });
        });
    });
    return path;
}

void PlanPath::addRing(const xmlNode *ordinates, std::string &path) const
{
    struct Point
    {
        // The node is kept beside its numbers because the closing test below needs the original
        // text.
        const xmlNode *node;
        double x;
        double y;
    };
    std::vector<Point> points;
    TemplateNodes::forEachChild(ordinates, "ordinate", [&](const xmlNode *ordinate) {
        const double x = TemplateNodes::number(TemplateNodes::child(ordinate, "x"));
        const double y = TemplateNodes::number(TemplateNodes::child(ordinate, "y"));
        if (!std::isnan(x) && !std::isnan(y))
            points.push_back({ordinate, x, y});
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only the first point gets a command; SVG reads further pairs after "M" as lines. With ox
        // 1000 and oy 5000, the points (x 4980, y 1010) and (x 4960, y 1030) give "M10,20 30,40".
        path += i == 0 ? 'M' : ' ';
        addNumber(points[i].y - m_ox, path);
        path += ',';
        addNumber(m_oy - points[i].x, path);
    }
    // Two equal points alone are not closed. In a closed ring the repeated last point is still
    // written before the "Z".
    if (points.size() > 2 && sameText(points.front().node, points.back().node, "x")
        && sameText(points.front().node, points.back().node, "y"))
        path += 'Z';
    // Written even for a ring with no usable point, which therefore adds just a space.
    path += ' ';
}

void PlanPath::addNumber(double value, std::string &path) const
{
    static xmlChar pattern[] = "0.##";
    xmlChar *text = nullptr;
    xsltFormatNumberConversion(m_format, pattern, value, &text);
    if (text)
        path += reinterpret_cast<const char *>(text);
    xmlFree(text);
}
