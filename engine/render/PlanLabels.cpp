/*
 * Turns a plan's records into SVG text elements. add() takes the records one by one, and label()
 * pools the points of all a record's shapes, averages them and returns either a finished element
 * or null. In the data x runs north and y runs east, while on the plan x runs right and y runs
 * down from the corner, so the two are swapped and the northing is subtracted from the corner's.
 * Document order matters throughout, because the first sk_id and the first usable point both help
 * to decide whether a label is made.
 */
#include "engine/render/PlanLabels.h"

#include "engine/render/TemplateNodes.h"

#include <libxml/xpathInternals.h>

#include <cmath>
#include <vector>

namespace {

const xmlChar *name(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// contours_location/contours/contour/entity_spatial | contours/contour/entity_spatial,
// in document order.
std::vector<const xmlNode *> shapesOf(const xmlNode *record)
{
    std::vector<const xmlNode *> shapes;
    const auto addContours = [&](const xmlNode *contours) {
        TemplateNodes::forEachChild(contours, "contour", [&](const xmlNode *contour) {
            TemplateNodes::forEachChild(contour, "entity_spatial",
                                        [&](const xmlNode *shape) { shapes.push_back(shape); });
        });
    };
    // A single pass over the children keeps document order even when a record mixes both layouts;
    // two passes, one for each path, could change which point comes first.
    for (const xmlNode *child = record->children; child; child = child->next) {
        if (TemplateNodes::isNamed(child, "contours_location"))
            TemplateNodes::forEachChild(child, "contours", addContours);
        else if (TemplateNodes::isNamed(child, "contours"))
            addContours(child);
    }
    return shapes;
}

// The text after the last colon.
std::string lastGroup(const std::string &number)
{
    // "77:01:0001:25" gives "25", a number without a colon is kept whole, and "77:" gives an empty
    // string.
    const std::size_t colon = number.rfind(':');
    return colon == std::string::npos ? number : number.substr(colon + 1);
}

// The first cadastral number of object/common_data.
const xmlNode *cadastralNumber(const xmlNode *record)
{
    for (const xmlNode *object = record->children; object; object = object->next) {
        if (!TemplateNodes::isNamed(object, "object"))
            continue;
        for (const xmlNode *data = object->children; data; data = data->next) {
            if (!TemplateNodes::isNamed(data, "common_data"))
                continue;
            // A common_data without a cad_number does not end the search; later ones, and later
            // objects, are still tried.
            if (const xmlNode *number = TemplateNodes::child(data, "cad_number"))
                return number;
        }
    }
    return nullptr;
}

// sum() of the children of that name of the points: each as number(), in order.
double sumOf(const std::vector<const xmlNode *> &points, const char *childName)
{
    double sum = 0;
    // A point with two children of the name adds both. One value that is not a number makes the
    // whole sum NaN, which label() then turns down.
    for (const xmlNode *point : points)
        TemplateNodes::forEachChild(point, childName,
                                    [&](const xmlNode *value) { sum += TemplateNodes::number(value); });
    return sum;
}

} // namespace

void PlanLabels::add(const xmlNodeSet *records, xmlDoc *fragment, xmlNodeSet *labels) const
{
    for (int i = 0; records && i < records->nodeNr; ++i) {
        // label() returns a node that has no parent yet. xmlAddChild hands it to the fragment,
        // which frees it later; the node set only points to it.
        if (xmlNode *text = label(records->nodeTab[i], fragment)) {
            xmlAddChild(reinterpret_cast<xmlNode *>(fragment), text);
            xmlXPathNodeSetAddUnique(labels, text);
        }
    }
}

xmlNode *PlanLabels::label(const xmlNode *record, xmlDoc *fragment) const
{
    const std::vector<const xmlNode *> shapes = shapesOf(record);
    const xmlNode *firstSk = nullptr;
    std::vector<const xmlNode *> points;
    for (const xmlNode *shape : shapes) {
        // The first sk_id may come from a later shape when earlier ones have none; once one is
        // found, the others are not compared.
        if (!firstSk)
            firstSk = TemplateNodes::child(shape, "sk_id");
        TemplateNodes::forEachChild(shape, "spatials_elements", [&](const xmlNode *elements) {
            TemplateNodes::forEachChild(elements, "spatial_element", [&](const xmlNode *element) {
                TemplateNodes::forEachChild(element, "ordinates", [&](const xmlNode *ordinates) {
                    TemplateNodes::forEachChild(ordinates, "ordinate", [&](const xmlNode *point) {
                        // A point lacking either coordinate is dropped whole, so both means are
                        // divided by the same count.
                        if (!std::isnan(TemplateNodes::number(TemplateNodes::child(point, "x")))
                            && !std::isnan(TemplateNodes::number(TemplateNodes::child(point, "y"))))
                            points.push_back(point);
                    });
                });
            });
        });
    }
    // A record that names no coordinate system passes; only one that names a different system is
    // left out.
    if (firstSk && TemplateNodes::normalized(TemplateNodes::text(firstSk)) != m_plan.sk)
        return nullptr;
    // Without this check the means below would divide by zero.
    if (points.empty())
        return nullptr;
    const double count = double(points.size());
    // With ox 1000, oy 5000 and points (x 4980, y 1010) and (x 4960, y 1030), the means are y 1020
    // and x 4970, so tx is 20 and ty is 30.
    const double tx = sumOf(points, "y") / count - m_plan.ox;
    const double ty = m_plan.oy - sumOf(points, "x") / count;
    // The offset from the mean to the first point, in ground metres: in the example above, -10 and
    // -10.
    const double fx = TemplateNodes::number(TemplateNodes::child(points.front(), "y")) - m_plan.ox - tx;
    const double fy = m_plan.oy - TemplateNodes::number(TemplateNodes::child(points.front(), "x")) - ty;
    const double u = m_plan.metresPerMm;
    // Squares are compared to avoid a root, 6.25 being 2.5 squared: at 0.5 metres per mm the limit
    // is 1.5625, or 1.25 m squared, and the example's 200 passes. The test is a negated "all hold"
    // so that a NaN, which fails every comparison here, also rejects the record.
    if (!(tx >= 0 && tx <= m_plan.width && ty >= 0 && ty <= m_plan.height && fx * fx + fy * fy >= 6.25 * u * u))
        return nullptr;
    // Nodes are created only after the last early return, so a rejected record leaves nothing to
    // free.
    xmlNode *text = xmlNewDocNode(fragment, nullptr, name("text"), nullptr);
    xmlNewProp(text, name("x"), name(formatted(tx).c_str()));
    xmlNewProp(text, name("y"), name(formatted(ty).c_str()));
    const std::string tail = lastGroup(TemplateNodes::normalized(TemplateNodes::text(cadastralNumber(record))));
    // With an empty tail the element is still returned, with its position but no text.
    if (!tail.empty())
        xmlAddChild(text, xmlNewDocTextLen(fragment, name(tail.c_str()), int(tail.size())));
    return text;
}

std::string PlanLabels::formatted(double value) const
{
    static xmlChar pattern[] = "0.##";
    xmlChar *text = nullptr;
    // At most two decimals are kept: with "." as the format's decimal separator, 12.5 stays "12.5"
    // and 12 becomes "12". libxslt allocates the result, so it is copied and then released with
    // xmlFree; if none is made, the string is empty.
    xsltFormatNumberConversion(m_format, pattern, value, &text);
    std::string result = text ? reinterpret_cast<const char *>(text) : "";
    xmlFree(text);
    return result;
}
