#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <unordered_set>
#include <vector>

// What the templates' "Прочие сведения" walker (mode "rest" of common.xsl)
// would print below a node: the walker skips every placed node with its
// subtree and prints the non-empty leaves, coded items and FIAS levels that
// remain. Lets the templates walk only the parts that print something, which
// for most records of a cadastral plan is none.
class UnplacedDetails
{
public:
    explicit UnplacedDetails(const xmlNodeSet *placed);

    // The attributes and child elements of node, in document order, whose
    // walk prints something.
    std::vector<xmlNode *> below(const xmlNode *node) const;

    bool prints(const xmlNode *node) const;
    bool isPlaced(const xmlNode *node) const { return m_placed.count(node) > 0; }

    // A coded item: code and value children only, with no children of their own.
    static bool isCoded(const xmlNode *node);
    // A FIAS level: two children, a type_… and a name_…, with no children of their own.
    static bool isLevel(const xmlNode *node);

private:
    bool printsCoded(const xmlNode *node) const;
    bool printsBelow(const xmlNode *node) const;

    std::unordered_set<const xmlNode *> m_placed;
};
