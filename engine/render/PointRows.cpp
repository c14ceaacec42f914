/*
 * Builds table rows from the ordinate children of a ring. The constructor turns the column letters
 * into flags and a list of cell classes, and cells() produces a point's texts under the same
 * flags. Both writers pair the two lists by index, so a column added or moved in one must be added
 * or moved in the other. addTo() picks the writer: one piece of ready HTML, or tr and td elements.
 * columnsOf() stands apart and works out the letters from the points themselves.
 */
#include "engine/render/PointRows.h"

#include "engine/render/TemplateNodes.h"

#include <libxml/parserInternals.h>

namespace {

const xmlChar *name(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

std::string textOf(const xmlNode *point, const char *child)
{
    return TemplateNodes::text(TemplateNodes::child(point, child));
}

std::string normalizedOf(const xmlNode *point, const char *child)
{
    return TemplateNodes::normalized(textOf(point, child));
}

// The point's number: its own, else the characteristic point's, else its place.
std::string pointNumber(const xmlNode *point, int position)
{
    // Each candidate is normalized before it is tested. With no ord_nmb and a num_geopoint of "7"
    // the result is "7"; when both are empty, the third point gets "3".
    std::string number = normalizedOf(point, "ord_nmb");
    if (number.empty())
        number = normalizedOf(point, "num_geopoint");
    return number.empty() ? std::to_string(position) : number;
}

// The first grandchild of that name below any child of that name ("a/b").
const xmlNode *grandchild(const xmlNode *point, const char *child, const char *name)
{
    // A first child without the wanted grandchild does not end the search; its later namesakes are
    // tried too.
    for (const xmlNode *node = point->children; node; node = node->next) {
        if (!TemplateNodes::isNamed(node, child))
            continue;
        if (const xmlNode *found = TemplateNodes::child(node, name))
            return found;
    }
    return nullptr;
}

// How the coordinates were found: the coded item's value, else its code, else its text.
std::string method(const xmlNode *point)
{
    std::string text = TemplateNodes::normalized(TemplateNodes::text(grandchild(point, "geopoint_opred", "value")));
    if (!text.empty())
        return text;
    // A code element settles the answer even when its text is empty; the element's own text is
    // used only when there is no code at all.
    if (const xmlNode *code = grandchild(point, "geopoint_opred", "code"))
        return TemplateNodes::normalized(TemplateNodes::text(code));
    return normalizedOf(point, "geopoint_opred");
}

// Text as libxml2's HTML writer puts it in an element: "&", "<" and ">" as
// references, the rest (UTF-8 included) as it is.
void appendEscaped(std::string &html, const std::string &text)
{
    // Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character are all
    // above the ASCII range and cannot match these cases. Quotes stay as they are, so the result
    // fits element content but not an attribute value.
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        default:
            html += c;
        }
    }
}

} // namespace

// Only the presence of a letter counts, not its place or repetition, and "n" and "e" are not
// looked at. "nrd" gives the classes c, n, n, n, c: number, x, y, radius, error.
PointRows::PointRows(const std::string &columns)
    : m_geopoint(columns.find('g') != std::string::npos), m_radius(columns.find('r') != std::string::npos),
      m_fixing(columns.find('z') != std::string::npos), m_error(columns.find('d') != std::string::npos),
      m_method(columns.find('o') != std::string::npos)
{
    // the class of each cell, in the order cells() gives them
    m_classes.push_back("c");
    if (m_geopoint)
        m_classes.push_back("c");
    m_classes.push_back("n");
    m_classes.push_back("n");
    if (m_radius)
        m_classes.push_back("n");
    // A null class makes a plain td without a class attribute.
    if (m_fixing)
        m_classes.push_back(nullptr);
    if (m_error)
        m_classes.push_back("c");
    if (m_method)
        m_classes.push_back(nullptr);
}

std::string PointRows::columnsOf(const xmlNodeSet *points)
{
    // The flags gather over all the points, so one point with a detail is enough to give the whole
    // table its column.
    bool number = false, geopoint = false, radius = false, fixing = false, error = false, method = false, other = false;
    for (int i = 0; points && i < points->nodeNr; ++i) {
        const xmlNode *point = points->nodeTab[i];
        // An attribute on a point counts as another detail. The type is checked first because
        // libxml2 nodes of other kinds need not have a properties field.
        other = other || (point->type == XML_ELEMENT_NODE && point->properties);
        for (const xmlNode *child = point->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const bool isNumber = TemplateNodes::isNamed(child, "ord_nmb");
            const bool isGeopoint = TemplateNodes::isNamed(child, "num_geopoint");
            const bool isRadius = TemplateNodes::isNamed(child, "r");
            const bool isFixing = TemplateNodes::isNamed(child, "geopoint_zacrep");
            const bool isError = TemplateNodes::isNamed(child, "delta_geopoint");
            const bool isMethod = TemplateNodes::isNamed(child, "geopoint_opred");
            number = number || isNumber;
            geopoint = geopoint || isGeopoint;
            radius = radius || isRadius;
            fixing = fixing || isFixing;
            error = error || isError;
            method = method || isMethod;
            // x and y are known but set no flag, since their columns are in every table.
            other = other
                    || !(isNumber || isGeopoint || isRadius || isFixing || isError || isMethod
                         || TemplateNodes::isNamed(child, "x") || TemplateNodes::isNamed(child, "y"));
        }
    }
    std::string columns = "n";
    // The letters come out in this fixed order, whatever the order in the data. "g" needs both
    // numbers: when no point has an ord_nmb, pointNumber() already shows num_geopoint in the first
    // column. Points with num_geopoint and r give "nr"; with ord_nmb as well, "ngr".
    for (const auto &[present, letter] :
         {std::pair{number && geopoint, 'g'}, std::pair{radius, 'r'}, std::pair{fixing, 'z'}, std::pair{error, 'd'},
          std::pair{method, 'o'}, std::pair{other, 'e'}}) {
        if (present)
            columns += letter;
    }
    return columns;
}

void PointRows::addTo(xmlNode *parent, const xmlNode *ordinates) const
{
    // a text before the rows would take the ready HTML in as its own text
    const bool afterText = parent->last && parent->last->type == XML_TEXT_NODE;
    // The ready HTML is itself a text node, so once a call has added it, another call for the same
    // parent finds it last and writes elements after it.
    if (parent->doc && parent->doc->type == XML_HTML_DOCUMENT_NODE && !afterText)
        addHtml(parent, ordinates);
    else
        addElements(parent, ordinates);
}

std::vector<std::string> PointRows::cells(const xmlNode *point, int position) const
{
    std::vector<std::string> cells;
    // The order here must match the constructor's. A detail the point lacks still takes its place
    // in the list, or the cells after it would shift under the wrong heading.
    cells.push_back(pointNumber(point, position));
    if (m_geopoint)
        cells.push_back(textOf(point, "num_geopoint"));
    cells.push_back(textOf(point, "x"));
    cells.push_back(textOf(point, "y"));
    if (m_radius)
        cells.push_back(textOf(point, "r"));
    if (m_fixing)
        cells.push_back(textOf(point, "geopoint_zacrep"));
    if (m_error)
        cells.push_back(textOf(point, "delta_geopoint"));
    if (m_method)
        cells.push_back(method(point));
    return cells;
}

void PointRows::addHtml(xmlNode *parent, const xmlNode *ordinates) const
{
    std::string html;
    int position = 0;
    for (const xmlNode *point = ordinates->children; point; point = point->next) {
        if (!TemplateNodes::isNamed(point, "ordinate"))
            continue;
        // The position counts ordinate elements only, from 1, so whitespace or other nodes between
        // them do not shift the numbering.
        const std::vector<std::string> texts = cells(point, ++position);
        html += "<tr>";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            html += m_classes[i] ? std::string("<td class=\"") + m_classes[i] + "\">" : std::string("<td>");
            appendEscaped(html, texts[i]);
            html += "</td>";
        }
        html += "</tr>";
    }
    // A ring without ordinates leaves the parent untouched.
    if (html.empty())
        return;
    xmlNode *text = xmlNewDocTextLen(parent->doc, name(html.c_str()), int(html.size()));
    // libxml2 recognises text to be written unescaped by this very pointer, not by an equal
    // string. It is set before the node is added, since xmlAddChild may merge a text node into its
    // neighbour and free it.
    text->name = xmlStringTextNoenc;
    xmlAddChild(parent, text);
}

void PointRows::addElements(xmlNode *parent, const xmlNode *ordinates) const
{
    int position = 0;
    for (const xmlNode *point = ordinates->children; point; point = point->next) {
        if (!TemplateNodes::isNamed(point, "ordinate"))
            continue;
        const std::vector<std::string> texts = cells(point, ++position);
        xmlNode *tr = xmlNewDocNode(parent->doc, nullptr, name("tr"), nullptr);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            xmlNode *td = xmlNewDocNode(parent->doc, nullptr, name("td"), nullptr);
            if (m_classes[i])
                xmlNewProp(td, name("class"), name(m_classes[i]));
            // The text goes in unescaped, because the serializer escapes it on writing. An empty
            // one leaves the td without children.
            if (!texts[i].empty())
                xmlAddChild(td, xmlNewDocTextLen(parent->doc, name(texts[i].c_str()), int(texts[i].size())));
            xmlAddChild(tr, td);
        }
        xmlAddChild(parent, tr);
    }
}
