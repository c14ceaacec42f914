/*
 * Predicts whether the walk of a node would print something, without producing output. The
 * constructor puts the placed nodes into a hash set of pointers, so their tree must stay in place
 * while the object is used. below() asks prints() about the attributes and child elements of one
 * node; for a parent, prints() recurses through printsBelow() until a descendant answers yes.
 * Answers are not kept, so a repeated question walks the subtree again.
 */
#include "engine/render/UnplacedDetails.h"

#include "engine/render/TemplateNodes.h"

#include <cstring>

namespace {

bool isCodeOrValue(const xmlNode *node)
{
    return TemplateNodes::isNamed(node, "code") || TemplateNodes::isNamed(node, "value");
}

bool startsWith(const xmlNode *node, const char *prefix)
{
    return std::strncmp(reinterpret_cast<const char *>(node->name), prefix, std::strlen(prefix)) == 0;
}

// The element children of a node, and what the walker's tests ask of them.
struct Children
{
    explicit Children(const xmlNode *node)
    {
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            ++count;
            anyCodeOrValue = anyCodeOrValue || isCodeOrValue(child);
            allCodeOrValue = allCodeOrValue && isCodeOrValue(child);
            anyType = anyType || startsWith(child, "type_");
            anyName = anyName || startsWith(child, "name_");
            anyGrandchild = anyGrandchild || TemplateNodes::hasElementChildren(child);
        }
    }

    int count = 0;
    bool anyCodeOrValue = false;
    // Stays true for a node without child elements, which is why isCoded() asks for anyCodeOrValue
    // as well.
    bool allCodeOrValue = true;
    bool anyType = false;
    bool anyName = false;
    bool anyGrandchild = false;
};

} // namespace

UnplacedDetails::UnplacedDetails(const xmlNodeSet *placed)
{
    for (int i = 0; placed && i < placed->nodeNr; ++i)
        m_placed.insert(placed->nodeTab[i]);
}

std::vector<xmlNode *> UnplacedDetails::below(const xmlNode *node) const
{
    std::vector<xmlNode *> printing;
    // Only an element has a properties field to read; an attribute, for one, is a different
    // structure in libxml2.
    if (node->type != XML_ELEMENT_NODE)
        return printing;
    for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        auto *asNode = reinterpret_cast<xmlNode *>(attribute);
        if (prints(asNode))
            printing.push_back(asNode);
    }
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && prints(child))
            printing.push_back(child);
    }
    return printing;
}

// The walker's branches in its order: placed, attribute, coded item, FIAS
// level (printed even when empty), parent, leaf.
bool UnplacedDetails::prints(const xmlNode *node) const
{
    if (isPlaced(node))
        return false;
    if (node->type == XML_ATTRIBUTE_NODE)
        return TemplateNodes::hasVisibleText(node);
    // Asked before the parent branch, which would otherwise take a coded item too, since it has
    // child elements. The item's own attributes are not looked at.
    if (isCoded(node))
        return printsCoded(node);
    if (isLevel(node))
        return true;
    if (TemplateNodes::hasElementChildren(node) || node->properties)
        return printsBelow(node);
    return TemplateNodes::hasVisibleText(node);
}

bool UnplacedDetails::isCoded(const xmlNode *node)
{
    const Children children(node);
    return children.anyCodeOrValue && children.allCodeOrValue && !children.anyGrandchild;
}

bool UnplacedDetails::isLevel(const xmlNode *node)
{
    const Children children(node);
    // A name cannot begin with both prefixes, so two children with both flags set are one of each,
    // in either order: type_street and name_street pass, two name_ children do not.
    return children.count == 2 && children.anyType && children.anyName && !children.anyGrandchild;
}

bool UnplacedDetails::printsCoded(const xmlNode *node) const
{
    // One placed child silences the whole item, even when its other child has text: with code
    // placed and value not, the answer is false.
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && isPlaced(child))
            return false;
    }
    return TemplateNodes::hasVisibleText(node);
}

bool UnplacedDetails::printsBelow(const xmlNode *node) const
{
    for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        if (prints(reinterpret_cast<const xmlNode *>(attribute)))
            return true;
    }
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && prints(child))
            return true;
    }
    return false;
}
