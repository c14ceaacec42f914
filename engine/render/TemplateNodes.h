#pragma once

#include <libxml/tree.h>

#include <string>

// The extract's nodes as the templates' XPath sees them, for the functions the
// built-in templates call: a child by its name, string(), normalize-space(),
// number().
class TemplateNodes
{
public:
    // The first child element of that name in no namespace (the step "name").
    static const xmlNode *child(const xmlNode *parent, const char *name);
    // Calls visit for every child element of that name in no namespace, in order.
    template<typename Visit> static void forEachChild(const xmlNode *parent, const char *name, Visit visit)
    {
        for (const xmlNode *node = parent->children; node; node = node->next) {
            if (isNamed(node, name))
                visit(node);
        }
    }
    static bool hasElementChildren(const xmlNode *node);
    static bool isNamed(const xmlNode *node, const char *name);
    // string(node): the text of an element's descendants, an attribute's value.
    static std::string text(const xmlNode *node);
    // normalize-space(node) != '', without building the string.
    static bool hasVisibleText(const xmlNode *node);
    static std::string normalized(const std::string &text);
    // number(node): NaN when the node is missing or its text is no number.
    static double number(const xmlNode *node);
};
