/*
 * Answers, straight from libxml2 nodes, what XPath would say about names, text and numbers. Name
 * lookups go through isNamed(), which accepts only elements in no namespace. hasVisibleText() and
 * the short way in number() read text nodes in place; their other cases go through text(), which
 * copies the content into a string. No node is changed and nothing is cached.
 */
#include "engine/render/TemplateNodes.h"

#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstring>

namespace {

bool isXPathSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool hasVisibleCharacter(const xmlChar *text)
{
    for (const xmlChar *c = text; c && *c; ++c) {
        // The bytes of a multi-byte UTF-8 character are 0x80 or above, so none is taken for a
        // space; a no-break space counts as visible.
        if (!isXPathSpace(char(*c)))
            return true;
    }
    return false;
}

} // namespace

const xmlNode *TemplateNodes::child(const xmlNode *parent, const char *name)
{
    for (const xmlNode *node = parent ? parent->children : nullptr; node; node = node->next) {
        if (isNamed(node, name))
            return node;
    }
    return nullptr;
}

bool TemplateNodes::hasElementChildren(const xmlNode *node)
{
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return true;
    }
    return false;
}

bool TemplateNodes::isNamed(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && !node->ns
           && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

std::string TemplateNodes::text(const xmlNode *node)
{
    if (!node)
        return {};
    xmlChar *content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

bool TemplateNodes::hasVisibleText(const xmlNode *node)
{
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return hasVisibleCharacter(node->content);
    case XML_ELEMENT_NODE:
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (hasVisibleText(child))
                return true;
        }
        return false;
    // libxml2 keeps an attribute's value in child nodes, not in its own content, so the value is
    // built first.
    case XML_ATTRIBUTE_NODE:
    case XML_ENTITY_REF_NODE:
        return hasVisibleCharacter(reinterpret_cast<const xmlChar *>(text(node).c_str()));
    default:
        return false;
    }
}

std::string TemplateNodes::normalized(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (const char c : text) {
        if (isXPathSpace(c)) {
            // A space is owed only once something was written, and paid only before the next
            // visible character: "  a   b " gives "a b", with nothing at either end.
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace)
            result += ' ';
        pendingSpace = false;
        result += c;
    }
    return result;
}

double TemplateNodes::number(const xmlNode *node)
{
    if (!node)
        return std::nan("");
    // the usual case, a single text child, is read in place
    const xmlNode *only = node->children;
    if (node->type == XML_ELEMENT_NODE && only && !only->next && only->type == XML_TEXT_NODE)
        return xmlXPathStringEvalNumber(only->content);
    return xmlXPathStringEvalNumber(reinterpret_cast<const xmlChar *>(text(node).c_str()));
}
