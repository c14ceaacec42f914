#pragma once

#include "engine/render/UnplacedDetails.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>
#include <unordered_map>

// The "Прочие сведения" walker of common.xsl (mode "rest") in its inline
// style, as the template rest-items calls it: for every unplaced leaf below the
// nodes a span "ri" with its label (the names of the wrappers on the way, from
// the templates' dictionary) and its value (coded items, FIAS levels, the
// landmark mark, да/нет and dates as the templates write them).
class RestWalk
{
public:
    // labels: the name of an element or attribute and its label (an empty one
    // marks a wrapper that adds nothing), as the dictionary nv:labels gives them.
    using Labels = std::unordered_map<std::string, std::string>;

    RestWalk(const Labels &labels, const xmlNodeSet *placed, xmlDoc *fragment);

    // Appends the items below the node (its attributes and children) to the
    // fragment and to items.
    void addBelow(const xmlNode *node, xmlNodeSet *items) const;

    // The dictionary of the nv:l children of the nodes (the first entry of a name counts).
    static Labels labelsOf(const xmlNodeSet *dictionaries);
    // The template "plain": true/false as да/нет, a date as DD.MM.YYYY [HH:MM:SS].
    static std::string plain(const std::string &value);

private:
    void walk(const xmlNode *node, const std::string &chain, const std::string &parent, xmlNodeSet *items) const;
    void walkChildren(const xmlNode *node, const std::string &chain, const std::string &parent,
                      xmlNodeSet *items) const;
    void addItem(const xmlNode *node, const std::string &label, const std::string &value, xmlNodeSet *items) const;
    std::string labelOf(const xmlNode *node) const;

    const Labels &m_labels;
    UnplacedDetails m_unplaced;
    xmlDoc *m_fragment;
};
