#include "engine/render/PointRows.h"

#include "engine/render/TemplateNodes.h"

#include <libxml/xpathInternals.h>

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
    std::string number = normalizedOf(point, "ord_nmb");
    if (number.empty())
        number = normalizedOf(point, "num_geopoint");
    return number.empty() ? std::to_string(position) : number;
}

// The first grandchild of that name below any child of that name ("a/b").
const xmlNode *grandchild(const xmlNode *point, const char *child, const char *name)
{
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
    if (const xmlNode *code = grandchild(point, "geopoint_opred", "code"))
        return TemplateNodes::normalized(TemplateNodes::text(code));
    return normalizedOf(point, "geopoint_opred");
}

} // namespace

PointRows::PointRows(xmlDoc *fragment, const std::string &columns)
    : m_fragment(fragment), m_geopoint(columns.find('g') != std::string::npos),
      m_radius(columns.find('r') != std::string::npos), m_fixing(columns.find('z') != std::string::npos),
      m_error(columns.find('d') != std::string::npos), m_method(columns.find('o') != std::string::npos)
{}

void PointRows::add(const xmlNodeSet *points, xmlNodeSet *rows) const
{
    for (int i = 0; points && i < points->nodeNr; ++i) {
        xmlNode *tr = row(points->nodeTab[i], i + 1);
        xmlAddChild(reinterpret_cast<xmlNode *>(m_fragment), tr);
        xmlXPathNodeSetAddUnique(rows, tr);
    }
}

xmlNode *PointRows::row(const xmlNode *point, int position) const
{
    xmlNode *tr = xmlNewDocNode(m_fragment, nullptr, name("tr"), nullptr);
    cell(tr, "c", pointNumber(point, position));
    if (m_geopoint)
        cell(tr, "c", textOf(point, "num_geopoint"));
    cell(tr, "n", textOf(point, "x"));
    cell(tr, "n", textOf(point, "y"));
    if (m_radius)
        cell(tr, "n", textOf(point, "r"));
    if (m_fixing)
        cell(tr, nullptr, textOf(point, "geopoint_zacrep"));
    if (m_error)
        cell(tr, "c", textOf(point, "delta_geopoint"));
    if (m_method)
        cell(tr, nullptr, method(point));
    return tr;
}

xmlNode *PointRows::cell(xmlNode *row, const char *cssClass, const std::string &text) const
{
    xmlNode *td = xmlNewDocNode(m_fragment, nullptr, name("td"), nullptr);
    if (cssClass)
        xmlNewProp(td, name("class"), name(cssClass));
    if (!text.empty())
        xmlAddChild(td, xmlNewDocTextLen(m_fragment, name(text.c_str()), int(text.size())));
    xmlAddChild(row, td);
    return td;
}
