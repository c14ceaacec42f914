/*
 * Walks a libxml2 tree through small wrappers around one node pointer, finding elements by name
 * and reading their text. The element searches compare names through named(), one level deep in
 * child() and children() and at any depth through collect(). A wrapper around null is an ordinary
 * value on which the methods here give empty results, so calls can be chained and only the last
 * result checked.
 */
#include "engine/table/XmlNode.h"

#include <cstring>

namespace {

// name needn't end at length, so child() can pass one step of a path; the test for the final zero
// keeps "Right" from matching "Rights".
bool named(xmlNodePtr node, const char *name, size_t length)
{
    return node->type == XML_ELEMENT_NODE && node->name
           && std::strncmp(reinterpret_cast<const char *>(node->name), name, length) == 0 && node->name[length] == '\0';
}

void appendText(xmlNodePtr node, QByteArray &out)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
            out.append(reinterpret_cast<const char *>(c->content));
        } else if (c->type == XML_ELEMENT_NODE) {
            // Keeps neighbouring elements apart: two that hold 1 and 2 give "1 2", not "12".
            // text() removes the surplus spaces.
            out.append(' ');
            appendText(c, out);
        }
    }
}

void collect(xmlNodePtr node, const char *name, size_t length, QVector<XmlNode> &out, bool first)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (named(c, name, length)) {
            out.append(XmlNode(c));
            if (first)
                return;
        }
        // A match is searched as well, so nested elements of the same name are found, outer before
        // inner. With first set, out must start empty, as the test below takes any entry for a
        // hit.
        collect(c, name, length, out, first);
        if (first && !out.isEmpty())
            return;
    }
}

} // namespace

QString XmlNode::name() const
{
    return m_node ? QString::fromUtf8(reinterpret_cast<const char *>(m_node->name)) : QString();
}

bool XmlNode::is(const char *name) const
{
    return m_node && named(m_node, name, std::strlen(name));
}

XmlNode XmlNode::child(const char *path) const
{
    xmlNodePtr node = m_node;
    const char *part = path;
    // For "a/b" this takes the first a and looks for b in that one alone; a later a isn't tried.
    // An empty path gives the node itself.
    while (node && *part) {
        const char *slash = std::strchr(part, '/');
        const size_t length = slash ? size_t(slash - part) : std::strlen(part);
        xmlNodePtr found = nullptr;
        for (xmlNodePtr c = node->children; c && !found; c = c->next) {
            if (named(c, part, length))
                found = c;
        }
        node = found;
        part = slash ? slash + 1 : part + length;
    }
    return XmlNode(node);
}

QVector<XmlNode> XmlNode::children(const char *name) const
{
    QVector<XmlNode> result;
    if (!m_node)
        return result;
    const size_t length = name ? std::strlen(name) : 0;
    for (xmlNodePtr c = m_node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && (!name || named(c, name, length)))
            result.append(XmlNode(c));
    }
    return result;
}

QVector<XmlNode> XmlNode::descendants(const char *name) const
{
    QVector<XmlNode> result;
    if (m_node)
        collect(m_node, name, std::strlen(name), result, false);
    return result;
}

XmlNode XmlNode::firstDescendant(const char *name) const
{
    QVector<XmlNode> result;
    if (m_node)
        collect(m_node, name, std::strlen(name), result, true);
    // value(0) gives a default XmlNode for an empty list, where at(0) would be out of range.
    return result.value(0);
}

QString XmlNode::text() const
{
    if (!m_node)
        return QString();
    QByteArray raw;
    appendText(m_node, raw);
    return QString::fromUtf8(raw).simplified();
}

QString XmlNode::attribute(const char *name) const
{
    if (!m_node)
        return QString();
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (a->name && std::strcmp(reinterpret_cast<const char *>(a->name), name) == 0) {
            QByteArray raw;
            for (xmlNodePtr c = a->children; c; c = c->next) {
                if (c->content)
                    raw.append(reinterpret_cast<const char *>(c->content));
            }
            // An attribute that is present but empty gives the same result as a missing one.
            return QString::fromUtf8(raw).simplified();
        }
    }
    return QString();
}
